// Times "delva-cli site upload" to 1, 8, 32 and 100 simulated panels, each a
// tovik-sim of its own on a 9600-baud line with the real pauses, and sets
// the wall time against the floor of a single upload: 25 pauses, every line
// and reply on the wire, and the quiet gap that ends each read. Side by side,
// a whole site should take hardly longer than one panel. The tool's CPU time
// shows that the waiting is sleeping, not polling. Then "delva-cli verify"
// of one panel against its floor (23 questions, each after Inquire's pause,
// the line and reply on the wire and the quiet gap), and "site verify" of
// the same panels, which hold the project by then, against one panel's
// verify.

#include "BenchQuick.h"
#include "BenchProject.h"
#include "ProjectFile.h"
#include "SimulatorProcesses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Milliseconds = CBenchProject::Milliseconds;

constexpr int kPanelCounts[] = {1, 8, 32, 100};
constexpr int kQuickPanels = 2;
constexpr double kWallGoal = 1.03;
constexpr auto kCpuGoal = std::chrono::seconds(1);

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
Measured RunCli(const QList<QByteArray>& arguments, const QString& strTable)
{
    const QByteArray table = QFile::encodeName(strTable);
    const QByteArray program = QByteArrayLiteral(DELVA_CLI_PATH);
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, table.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured measured;
    QElapsedTimer elapsed;
    elapsed.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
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
        if (row.startsWith("room-") && !row.contains(" ok ") && !row.contains("match"))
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
    const bool bQuick = TakeQuickOption(argc, argv);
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
    return 0;
}
