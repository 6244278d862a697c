// Times "delva-cli site upload" to 1, 8, 32 and 100 simulated panels, each a
// tovik-sim of its own on a 9600-baud line with the real pauses, and sets
// the wall time against the floor of a single upload: 25 pauses, every line
// and reply on the wire, and the quiet gap that ends each read. Side by side,
// a whole site should take hardly longer than one panel. The tool's CPU time
// shows that the waiting is sleeping, not polling.

#include "PanelSimulator.h"
#include "PanelUpload.h"
#include "ProjectFile.h"
#include "SerialPort.h"
#include "UploadPlan.h"
#include "WireTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kPanelCounts[] = {1, 8, 32, 100};
constexpr double kWallGoal = 1.03;
constexpr auto kCpuGoal = std::chrono::seconds(1);
constexpr auto kStartLimit = std::chrono::seconds(10);

CProject RoomProject()
{
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[size_t(i)].m_strCommand = "PJ CMD " + QByteArray::number(i + 1);
    project.m_keys[19].m_strCommand2 = "VOL DOWN";
    project.m_keys[20].m_strCommand2 = "VOL UP";
    return project;
}

// One upload's floor, with the replies the simulated panel gives.
Milliseconds UploadFloor(const CProject& project)
{
    CPanelSimulator panel;
    Milliseconds floor{0};
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project)) {
        const QByteArray strReply = panel.Answer(step.m_strLine).value_or(QByteArray());
        floor += CPanelUpload::kPauseBeforeLine + CWireTiming::ByteTime(step.m_strLine.size())
            + CWireTiming::ByteTime(strReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
    }
    return floor;
}

std::unique_ptr<QProcess> StartSimulator()
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(TOVIK_SIM_PATH), {});
    const int nLimit = int(std::chrono::milliseconds(kStartLimit).count());
    while (process->waitForStarted(nLimit) && !process->canReadLine() && process->waitForReadyRead(nLimit)) {
    }
    return process;
}

struct Measured
{
    Milliseconds wall{0};
    Milliseconds cpu{0};
    int nExit = -1;
};

Milliseconds CpuTime(const rusage& usage)
{
    using namespace std::chrono;
    const auto toNs = [](const timeval& time) { return seconds(time.tv_sec) + microseconds(time.tv_usec); };
    return toNs(usage.ru_utime) + toNs(usage.ru_stime);
}

// Runs delva-cli with its table kept in strTable, its progress thrown away,
// and measures it alone.
Measured RunCli(const QString& strSite, const QString& strTable)
{
    const QByteArray table = QFile::encodeName(strTable);
    const QByteArray program = QByteArrayLiteral(DELVA_CLI_PATH);
    const QByteArray site = strSite.toLocal8Bit();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("site"), const_cast<char*>("upload"),
                    const_cast<char*>(site.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, table.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured measured;
    QElapsedTimer elapsed;
    elapsed.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0) {
        int nStatus = 0;
        rusage usage{};
        if (::wait4(pid, &nStatus, 0, &usage) == pid) {
            measured.wall = std::chrono::nanoseconds(elapsed.nsecsElapsed());
            measured.cpu = CpuTime(usage);
            measured.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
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
        if (row.startsWith("room-") && !row.contains(" ok "))
            strRows += QStringLiteral("  ") + QString::fromUtf8(row) + QLatin1Char('\n');
    }
    return strRows;
}

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const CProject project = RoomProject();
    if (!CProjectFile::SaveProject(dir.filePath(QStringLiteral("room.tvk")), project).Succeeded())
        return 1;
    const Milliseconds floor = UploadFloor(project);
    out << "site upload of a 25-line project, each panel a tovik-sim with 9600 baud wire emulation\n"
        << "floor of one upload: " << Ms(floor) << Qt::endl;
    for (int nPanels : kPanelCounts) {
        std::vector<std::unique_ptr<QProcess>> simulators;
        QFile site(dir.filePath(QStringLiteral("site-%1.site").arg(nPanels)));
        if (!site.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < nPanels; ++i) {
            simulators.push_back(StartSimulator());
            const QByteArray strPort = simulators.back()->readLine().trimmed();
            if (strPort.isEmpty()) {
                QTextStream(stderr) << "bench_site: cannot start the simulated panels" << Qt::endl;
                return 1;
            }
            site.write("[room-" + QByteArray::number(i + 1) + "]\nport = " + strPort + "\nproject = room.tvk\n");
        }
        site.close();
        const QString strTable = dir.filePath(QStringLiteral("table.txt"));
        const Measured measured = RunCli(site.fileName(), strTable);
        out << nPanels << (nPanels == 1 ? " panel: " : " panels: ") << Ms(measured.wall) << " wall, "
            << QString::number(measured.wall / floor, 'f', 3) << " x the floor of one (goal: within "
            << QString::number(kWallGoal, 'f', 2) << "), beyond it " << Ms(measured.wall - floor) << "; CPU "
            << Ms(measured.cpu) << " (goal: under " << Ms(kCpuGoal) << "); "
            << (measured.nExit == 0 ? "all acknowledged" : "FAILED:") << Qt::endl;
        if (measured.nExit != 0)
            out << FailedRows(strTable);
        for (const auto& simulator : simulators) {
            simulator->terminate();
            simulator->waitForFinished();
        }
    }
    return 0;
}
