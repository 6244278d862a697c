// Times "delva-cli report" of a 32-panel site with 8 distinct projects, the
// whole program as an installer runs it: start, the site file, eight project
// files read and checksummed, the summary and eight project reports painted
// and the PDF saved. The goal is well under 2 s.

#include "BenchQuick.h"
#include "ProjectFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPanels = 32;
constexpr int kProjects = 8;
// Odd, so that the median is a measured run: the third of five.
constexpr int kRuns = 5;
// Each panel gets a port number of its own, 7000 to 7031.
constexpr int kFirstNetworkPort = 7000;

// Only the labels carry nProject, and they alone make the projects distinct; the commands are the
// same in each. Project 3 labels its first key "Room3-0".
CProject Project(int nProject)
{
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        project.m_keys[size_t(i)].m_strLabel = "Room" + QByteArray::number(nProject) + "-" + QByteArray::number(i);
        project.m_keys[size_t(i)].m_strCommand = "PJ CMD " + QByteArray::number(i + 1);
    }
    project.m_keys[19].m_strCommand2 = "VOL DOWN";
    project.m_keys[20].m_strCommand2 = "VOL UP";
    return project;
}

// Saves the projects beside the site file, which names them by bare file name. The panels take
// them in turn: panel 9 gets port 7009 and room1.tvk, so each project serves four panels.
bool WriteSite(const QTemporaryDir& dir, const QString& strSite)
{
    QByteArray site;
    for (int nProject = 0; nProject < kProjects; ++nProject) {
        const QString strName = QStringLiteral("room%1.tvk").arg(nProject);
        if (!CProjectFile::SaveProject(dir.filePath(strName), Project(nProject)).Succeeded())
            return false;
    }
    for (int nPanel = 0; nPanel < kPanels; ++nPanel) {
        site += "[panel-" + QByteArray::number(nPanel) + "]\nport = tcp://127.0.0.1:"
            + QByteArray::number(kFirstNetworkPort + nPanel) + "\nproject = room"
            + QByteArray::number(nPanel % kProjects) + ".tvk\n";
    }
    QFile file(strSite);
    return file.open(QIODevice::WriteOnly) && file.write(site) == site.size();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    // With a single run, median, best and worst are the same figure.
    const int nRuns = bQuick ? 1 : kRuns;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString strSite = dir.filePath(QStringLiteral("building.site"));
    const QString strPdf = dir.filePath(QStringLiteral("building.pdf"));
    if (!dir.isValid() || !WriteSite(dir, strSite)) {
        out << "cannot write the site\n";
        return 1;
    }
    std::vector<qint64> times;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        QElapsedTimer timer;
        // Started before the process is launched, so that the program's start-up counts too.
        timer.start();
        QProcess process;
        // The tool's own output and errors appear directly on this benchmark's.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(DELVA_CLI_PATH),
                      {QStringLiteral("report"), strSite, QStringLiteral("-o"), strPdf});
        // Without an argument the wait ends after 30 s, so a slower run counts as failed, as does
        // a nonzero exit status.
        if (!process.waitForFinished() || process.exitCode() != 0) {
            out << "delva-cli report failed\n";
            return 1;
        }
        times.push_back(timer.elapsed());
    }
    // The median, best and worst below are read by position and need this order.
    std::sort(times.begin(), times.end());
    // Each run writes the same path, so the size is that of the last PDF, in whole KiB.
    out << "report of a " << kPanels << "-panel site with " << kProjects << " distinct projects: median "
        << times[nRuns / 2] << " ms, best " << times.front() << " ms, worst " << times.back() << " ms over "
        << nRuns << " runs (goal under 2000 ms); the PDF is " << QFileInfo(strPdf).size() / 1024 << " KiB\n";
    // A missed goal shows only in the printed figures; the exit status stays 0.
    return 0;
}
