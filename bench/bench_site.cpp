// Times "delva-cli site upload" to 1, 8, 32 and 100 simulated panels, each a
// tovik-sim of its own on a 9600-baud line with the real pauses, and sets
// the wall time against the floor of a single upload: 25 pauses, every line
// and reply on the wire, and the quiet gap that ends each read. Side by side,
// a whole site should take hardly longer than one panel. The tool's CPU time
// shows that the waiting is sleeping, not polling. Then "delva-cli verify"
// of one panel against its floor (23 questions, each after Inquire's pause,
// the line and reply on the wire and the quiet gap), and "site verify" of
// the same panels, which hold the project by then, against one panel's
// verify. Last, a building of 1 000 panels, simulated by stand-ins in this
// process, with the tool under the usual limit of 1 024 open files: its wall
// time against one panel's, its CPU time a panel, and the most descriptors
// and threads it held at once.

#include "BackgroundSimulator.h"
#include "BenchQuick.h"
#include "BenchProject.h"
#include "OpenFiles.h"
#include "ProjectFile.h"
#include "SimulatorProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Milliseconds = CBenchProject::Milliseconds;

constexpr int kPanelCounts[] = {1, 8, 32, 100};
constexpr int kQuickPanels = 2;
constexpr double kWallGoal = 1.03;
constexpr auto kCpuGoal = std::chrono::seconds(1);
constexpr int kBuildingPanels = 1000;
constexpr int kQuickBuildingPanels = 4;
constexpr rlim_t kUsualFileLimit = 1024;
constexpr double kBuildingWallGoal = 1.05;
constexpr auto kCpuPerPanelGoal = std::chrono::milliseconds(2);
// How often the tool's descriptors and threads are counted while it runs.
constexpr auto kSampleInterval = std::chrono::milliseconds(10);

struct Measured
{
    Milliseconds wall{0};
    Milliseconds cpu{0};
    int nExit = -1;
    qsizetype nPeakDescriptors = 0;
    qsizetype nPeakThreads = 0;
};

// What the running process pid holds now: its descriptors and threads.
void SamplePeak(pid_t pid, Measured& measured)
{
    const QString strProc = QStringLiteral("/proc/%1/").arg(pid);
    // Between the fork and the exec the child holds this benchmark's
    // descriptors, the stand-ins' among them.
    if (!QFileInfo(strProc + QStringLiteral("exe")).symLinkTarget().endsWith(QStringLiteral("delva-cli")))
        return;
    const qsizetype nDescriptors = QDir(strProc + QStringLiteral("fd")).entryList(QDir::Files | QDir::System).size();
    measured.nPeakDescriptors = std::max(measured.nPeakDescriptors, nDescriptors);
    QFile status(strProc + QStringLiteral("status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            measured.nPeakThreads = std::max(measured.nPeakThreads, qsizetype(line.mid(8).trimmed().toLongLong()));
    }
}

Milliseconds CpuTime(const rusage& usage)
{
    using namespace std::chrono;
    const auto toNs = [](const timeval& time) { return seconds(time.tv_sec) + microseconds(time.tv_usec); };
    return toNs(usage.ru_utime) + toNs(usage.ru_stime);
}

// Runs delva-cli with its table kept in strTable, its progress thrown away,
// and measures it alone; nFileLimit, when given, is its open-file limit,
// hard and soft.
Measured RunCli(const QList<QByteArray>& arguments, const QString& strTable, rlim_t nFileLimit = 0)
{
    const QByteArray table = QFile::encodeName(strTable);
    const QByteArray program = QByteArrayLiteral(DELVA_CLI_PATH);
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    Measured measured;
    QElapsedTimer elapsed;
    elapsed.start();
    // Only calls safe after a fork between it and the exec.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fdTable = ::open(table.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdNull = ::open("/dev/null", O_WRONLY);
        if (fdTable < 0 || fdNull < 0 || ::dup2(fdTable, 1) < 0 || ::dup2(fdNull, 2) < 0)
            ::_exit(127);
        const rlimit limit{nFileLimit, nFileLimit};
        if (nFileLimit > 0 && ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    if (pid < 0)
        return measured;
    int nStatus = 0;
    rusage usage{};
    for (;;) {
        const pid_t nEnded = ::wait4(pid, &nStatus, WNOHANG, &usage);
        if (nEnded == pid)
            break;
        if (nEnded < 0)
            return measured;
        SamplePeak(pid, measured);
        std::this_thread::sleep_for(kSampleInterval);
    }
    measured.wall = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    measured.cpu = CpuTime(usage);
    measured.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return measured;
}

// The table's rows of the panels that did not acknowledge everything.
QString FailedRows(const QString& strTable)
{
    QFile table(strTable);
    if (!table.open(QIODevice::ReadOnly))
        return QStringLiteral("(no table)\n");
    QString strRows;
    for (const QByteArray& row : table.readAll().split('\n')) {
        if (row.startsWith("room-") && !row.contains(" ok ") && !row.contains("match"))
            strRows += QStringLiteral("  ") + QString::fromUtf8(row) + QLatin1Char('\n');
    }
    return strRows;
}

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 1) + QStringLiteral(" ms");
}

// A building's site upload: stand-ins in this process, the tool under the
// usual open-file limit. Its wall time is set against one panel's.
void RunBuilding(QTextStream& out, const QTemporaryDir& dir, int nPanels, Milliseconds onePanel)
{
    std::vector<std::unique_ptr<CBackgroundSimulator>> panels;
    QFile site(dir.filePath(QStringLiteral("building.site")));
    if (!site.open(QIODevice::WriteOnly)) {
        out << "building: cannot write the site file" << Qt::endl;
        return;
    }
    for (int i = 0; i < nPanels; ++i) {
        panels.push_back(std::make_unique<CBackgroundSimulator>());
        if (!panels.back()->IsRunning()) {
            out << "building: only " << i << " stand-ins started (open-file limit of this benchmark?)" << Qt::endl;
            return;
        }
        site.write(QStringLiteral("[room-%1]\nport = %2\nproject = room.tvk\n\n")
                       .arg(QString::number(i + 1), panels.back()->SlavePath())
                       .toUtf8());
    }
    site.close();
    const QString strTable = dir.filePath(QStringLiteral("building.txt"));
    const Measured measured = RunCli({"site", "upload", site.fileName().toLocal8Bit()}, strTable, kUsualFileLimit);
    const Milliseconds cpuPerPanel = measured.cpu / nPanels;
    out << nPanels << " panels (stand-ins in this process), open-file limit " << kUsualFileLimit << ": "
        << Ms(measured.wall) << " wall, " << QString::number(onePanel.count() > 0 ? measured.wall / onePanel : 0.0, 'f', 3)
        << " x one panel's (goal: within " << QString::number(kBuildingWallGoal, 'f', 2) << "); CPU "
        << Ms(measured.cpu) << ", " << Ms(cpuPerPanel) << " a panel (goal: under " << Ms(kCpuPerPanelGoal)
        << "); at peak " << measured.nPeakDescriptors << " descriptors, " << measured.nPeakThreads << " threads; "
        << (measured.nExit == 0 ? "all acknowledged" : "FAILED:") << Qt::endl;
    if (measured.nExit != 0)
        out << FailedRows(strTable);
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    // The building's stand-ins hold four descriptors each in this process.
    COpenFiles::RaiseLimit();
    const std::vector<int> panelCounts = bQuick ? std::vector<int>{kQuickPanels} : std::vector<int>(std::begin(kPanelCounts), std::end(kPanelCounts));
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const CProject project = CBenchProject::Room();
    if (!CProjectFile::SaveProject(dir.filePath(QStringLiteral("room.tvk")), project).Succeeded())
        return 1;
    const Milliseconds floor = CBenchProject::UploadFloor(project);
    out << "site upload of a 25-line project, each panel a tovik-sim with 9600 baud wire emulation\n"
        << "floor of one upload: " << Ms(floor) << Qt::endl;
    const Milliseconds verifyFloor = CBenchProject::VerifyFloor(project);
    QList<QString> verifyLines;
    Milliseconds oneVerify{0};
    Milliseconds oneUpload{0};
    for (int nPanels : panelCounts) {
        CSimulatorProcesses simulators;
        const QString strSite = dir.filePath(QStringLiteral("site-%1.site").arg(nPanels));
        if (!simulators.Start(nPanels) || !simulators.WriteSite(strSite, QStringLiteral("room.tvk"))) {
            QTextStream(stderr) << "bench_site: cannot start the simulated panels" << Qt::endl;
            return 1;
        }
        const QString strTable = dir.filePath(QStringLiteral("table.txt"));
        const Measured measured = RunCli({"site", "upload", strSite.toLocal8Bit()}, strTable);
        out << nPanels << (nPanels == 1 ? " panel: " : " panels: ") << Ms(measured.wall) << " wall, "
            << QString::number(measured.wall / floor, 'f', 3) << " x the floor of one (goal: within "
            << QString::number(kWallGoal, 'f', 2) << "), beyond it " << Ms(measured.wall - floor) << "; CPU "
            << Ms(measured.cpu) << " (goal: under " << Ms(kCpuGoal) << "); "
            << (measured.nExit == 0 ? "all acknowledged" : "FAILED:") << Qt::endl;
        if (measured.nExit != 0)
            out << FailedRows(strTable);
        if (nPanels == panelCounts.front())
            oneUpload = measured.wall;
        if (nPanels == 1) {
            const QByteArray port = simulators.Ports().value(0).toLocal8Bit();
            const Measured single = RunCli({"--port", port, "verify", dir.filePath(QStringLiteral("room.tvk")).toLocal8Bit()}, strTable);
            oneVerify = single.wall;
            verifyLines << QStringLiteral("one verify: %1 wall, %2 x its floor of %3 (goal: within 1.01), beyond it %4; CPU %5; %6")
                               .arg(Ms(single.wall), QString::number(single.wall / verifyFloor, 'f', 3), Ms(verifyFloor),
                                    Ms(single.wall - verifyFloor), Ms(single.cpu),
                                    single.nExit == 0 ? QStringLiteral("all match") : QStringLiteral("FAILED"));
        }
        const Measured verified = RunCli({"site", "verify", strSite.toLocal8Bit()}, strTable);
        verifyLines << QStringLiteral("site verify, %1 panel(s): %2 wall, %3 x one panel's verify (goal: within %4); CPU %5 (goal: under %6); %7")
                           .arg(QString::number(nPanels), Ms(verified.wall),
                                QString::number(oneVerify.count() > 0 ? verified.wall / oneVerify : 0.0, 'f', 3),
                                QString::number(kWallGoal, 'f', 2), Ms(verified.cpu), Ms(kCpuGoal),
                                verified.nExit == 0 ? QStringLiteral("all match") : QStringLiteral("FAILED"));
        if (verified.nExit != 0)
            verifyLines << FailedRows(strTable);
    }
    out << "\nverification, floor of one: " << Ms(verifyFloor) << Qt::endl;
    for (const QString& strLine : verifyLines)
        out << strLine << Qt::endl;
    out << Qt::endl;
    RunBuilding(out, dir, bQuick ? kQuickBuildingPanels : kBuildingPanels, oneUpload);
    return 0;
}
