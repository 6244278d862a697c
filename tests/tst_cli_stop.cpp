#include "CliProjects.h"
#include "CliRun.h"
#include "LoggingSimulator.h"
#include "SerialLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Projects = CCliProjects;

constexpr auto kRunLimit = 90s;
constexpr auto kFirstLinesLimit = 10s;
constexpr qsizetype kLinesBeforeStop = 2;

bool Finish(QProcess& process)
{
    return process.waitForFinished(int(std::chrono::milliseconds(kRunLimit).count()))
        && process.exitStatus() == QProcess::NormalExit;
}

bool LinesArrived(const CLoggingSimulator& panel, qsizetype nLines)
{
    return QTest::qWaitFor([&] { return panel.ReceivedLines().size() >= nLines; },
                           int(std::chrono::milliseconds(kFirstLinesLimit).count()));
}

// No lock file left for the device, and the terminal not in exclusive mode:
// a user who is not root can open it again.
bool PortIsReleased(const QString& strDevice, QByteArray& strWhy)
{
    for (const QString& strFolder : CSerialLock::LockDirectories()) {
        for (const QString& strName : CSerialLock::LockNames(strDevice)) {
            if (QFile::exists(QDir(strFolder).filePath(strName))) {
                strWhy = "lock file left: " + QDir(strFolder).filePath(strName).toUtf8();
                return false;
            }
        }
    }
    const int nFd = ::open(QFile::encodeName(strDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0) {
        strWhy = "cannot open " + strDevice.toUtf8() + ": " + QByteArray(std::strerror(errno));
        return false;
    }
    int nExclusive = 0;
    const bool bQueried = ::ioctl(nFd, TIOCGEXCL, &nExclusive) == 0;
    ::close(nFd);
    if (bQueried && nExclusive != 0)
        strWhy = "the terminal is still in exclusive mode";
    return !bQueried || nExclusive == 0;
}

// nSent lines went out: the stop came before the next, or while the last
// one's reply was awaited.
bool EndsWithStop(const QByteArray& err, const QByteArray& cause, qsizetype nSent, int nLines)
{
    const QByteArray strLines = "/" + QByteArray::number(nLines);
    return err.endsWith(cause + ": stopped before line " + QByteArray::number(nSent + 1) + strLines
                        + "; nothing more was sent.\n")
        || err.endsWith(cause + ": line " + QByteArray::number(nSent) + strLines
                        + " was sent; its reply was not awaited; nothing more was sent.\n");
}

} // namespace

// A signal or a closed pipe ends a command that talks to the panel in order:
// the line in progress is finished, no other is sent, the port is released
// and the command says where it stopped.
class TestCliStop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signalEndsAnUpload_data();
    void signalEndsAnUpload();
    void closedPipeEndsAnUpload_data();
    void closedPipeEndsAnUpload();
    void signalBetweenTwoCommands();
    void signalOnSilentPanel_data();
    void signalOnSilentPanel();
    void fileSizeLimitKillsNothing();
    void programsIgnoreTheFileSizeSignal_data();
    void programsIgnoreTheFileSizeSignal();
    void simulatorEndsWhenItsReaderGoes();

private:
    QTemporaryDir m_dir;
    QString m_strProject;
};

void TestCliStop::initTestCase()
{
    m_strProject = m_dir.filePath(QStringLiteral("stop.tvk"));
    const CCliRun import = CCliRun::Run(Args({"import", "-", "-o"}) << m_strProject, Projects::EditedProjectText());
    QCOMPARE(import.m_nExitCode, 0);
}

void TestCliStop::signalEndsAnUpload_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("SIGINT") << SIGINT << QByteArray("SIGINT");
    QTest::newRow("SIGTERM") << SIGTERM << QByteArray("SIGTERM");
    QTest::newRow("SIGHUP (a dropped SSH session)") << SIGHUP << QByteArray("SIGHUP");
}

// With the real pauses, so that the signal finds the upload between lines
// or in a line, as it would in the field.
void TestCliStop::signalEndsAnUpload()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, name);
    CLoggingSimulator panel;
    QProcess upload;
    upload.start(QStringLiteral(DELVA_CLI_PATH), Args({"--port"}) << panel.SlavePath() << QStringLiteral("upload")
                                                                 << m_strProject);
    QVERIFY(LinesArrived(panel, kLinesBeforeStop));
    ::kill(pid_t(upload.processId()), signal);
    QVERIFY(Finish(upload));
    QCOMPARE(upload.exitCode(), 5);
    const qsizetype nSent = panel.ReceivedLines().size();
    QVERIFY(nSent < 25);
    const QByteArray err = upload.readAllStandardError();
    QVERIFY2(err.contains("line " + QByteArray::number(nSent) + "/25 "), err);
    QVERIFY2(EndsWithStop(err, name, nSent, 25), err);
    QVERIFY(upload.readAllStandardOutput().isEmpty());
    QByteArray strWhy;
    QVERIFY2(PortIsReleased(panel.SlavePath(), strWhy), strWhy);
}

void TestCliStop::closedPipeEndsAnUpload_data()
{
    QTest::addColumn<bool>("errorToo");
    QTest::addColumn<bool>("site");
    QTest::newRow("standard output (delva-cli upload | head)") << false << false;
    QTest::newRow("standard output and error (2>&1 | head)") << true << false;
    QTest::newRow("a site (delva-cli site upload | head -1)") << false << true;
}

// The reader goes away while the upload waits between lines; the command
// notices then, not at its next write, which may be the summary at the end.
void TestCliStop::closedPipeEndsAnUpload()
{
    QFETCH(bool, errorToo);
    QFETCH(bool, site);
    int reader[2];
    QCOMPARE(::pipe2(reader, O_CLOEXEC), 0);
    CLoggingSimulator panel;
    QProcess upload;
    const int nWriteEnd = reader[1];
    upload.setChildProcessModifier([nWriteEnd, errorToo] {
        ::dup2(nWriteEnd, STDOUT_FILENO);
        if (errorToo)
            ::dup2(nWriteEnd, STDERR_FILENO);
    });
    const QString strSite = m_dir.filePath(QStringLiteral("pipe.site"));
    QFile siteFile(strSite);
    QVERIFY(siteFile.open(QIODevice::WriteOnly));
    siteFile.write("[hall]\nport = " + panel.SlavePath().toUtf8() + "\nproject = " + m_strProject.toUtf8() + "\n");
    siteFile.close();
    upload.start(QStringLiteral(DELVA_CLI_PATH), site ? Args({"site", "upload"}) << strSite
                                                      : Args({"--port"}) << panel.SlavePath()
                                                                         << QStringLiteral("upload") << m_strProject);
    ::close(reader[1]);
    QVERIFY(LinesArrived(panel, kLinesBeforeStop));
    ::close(reader[0]);
    QVERIFY(Finish(upload));
    QCOMPARE(upload.exitCode(), 5);
    const qsizetype nSent = panel.ReceivedLines().size();
    QVERIFY(nSent < 25);
    if (!errorToo && !site) {
        const QByteArray err = upload.readAllStandardError();
        QVERIFY2(EndsWithStop(err, "a closed pipe", nSent, 25), err);
    }
    QByteArray strWhy;
    QVERIFY2(PortIsReleased(panel.SlavePath(), strWhy), strWhy);
}

// Key 20's two lines: a stop after the first sends no second.
void TestCliStop::signalBetweenTwoCommands()
{
    CLoggingSimulator panel;
    QProcess send;
    send.start(QStringLiteral(DELVA_CLI_PATH), Args({"--port"}) << panel.SlavePath()
                                                               << Args({"send", "--key", "20", "--command", "VOL+",
                                                                        "--command2", "VOL-"}));
    QVERIFY(LinesArrived(panel, 1));
    ::kill(pid_t(send.processId()), SIGTERM);
    QVERIFY(Finish(send));
    QCOMPARE(send.exitCode(), 5);
    QCOMPARE(panel.ReceivedLines(), QList<QByteArray>{"/*+20VOL+;"});
    const QByteArray err = send.readAllStandardError();
    QVERIFY2(EndsWithStop(err, "SIGTERM", 1, 2), err);
    QByteArray strWhy;
    QVERIFY2(PortIsReleased(panel.SlavePath(), strWhy), strWhy);
}

void TestCliStop::signalOnSilentPanel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signals");
    for (const char* pszCommand : {"query", "upload", "site upload"}) {
        QTest::addRow("%s, Ctrl-C", pszCommand) << QString::fromLatin1(pszCommand) << 1;
        QTest::addRow("%s, Ctrl-C twice", pszCommand) << QString::fromLatin1(pszCommand) << 2;
    }
}

// A panel that never answers: Ctrl-C ends the wait for its reply at once
// (not after 20.58 s), says what was sent, and releases the port; a second
// Ctrl-C still lets the port be closed in order.
void TestCliStop::signalOnSilentPanel()
{
    QFETCH(QString, command);
    QFETCH(int, signals);
    constexpr auto kEndsWithin = 3s;
    CLoggingSimulator panel({QStringLiteral("--silent")});
    QStringList arguments;
    if (command == QLatin1String("site upload")) {
        const QString strSite = m_dir.filePath(QStringLiteral("silent.site"));
        QFile site(strSite);
        QVERIFY(site.open(QIODevice::WriteOnly | QIODevice::Truncate));
        site.write("[silent]\nport = " + panel.SlavePath().toUtf8() + "\nproject = " + m_strProject.toUtf8() + "\n");
        site.close();
        arguments = Args({"site", "upload"}) << strSite;
    } else if (command == QLatin1String("upload")) {
        arguments = Args({"--port"}) << panel.SlavePath() << QStringLiteral("upload") << m_strProject;
    } else {
        arguments = Args({"--port"}) << panel.SlavePath() << Args({"query", "--key", "05"});
    }
    QProcess process;
    process.start(QStringLiteral(DELVA_CLI_PATH), arguments);
    QVERIFY(LinesArrived(panel, 1));
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < signals; ++i)
        ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(int(std::chrono::milliseconds(kEndsWithin).count())));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 5);
    QCOMPARE(panel.ReceivedLines().size(), 1);
    const QByteArray err = process.readAllStandardError();
    if (command != QLatin1String("site upload"))
        QVERIFY2(EndsWithStop(err, "SIGINT", 1, command == QLatin1String("upload") ? 25 : 1), err);
    else
        QVERIFY2(err.contains("line 1/25 was sent; its reply was not awaited"), err);
    QByteArray strWhy;
    QVERIFY2(PortIsReleased(panel.SlavePath(), strWhy), strWhy);
}

// The child does not ignore SIGXFSZ itself (this test process does not
// either): the programs must, so that the write fails with its reason.
void TestCliStop::fileSizeLimitKillsNothing()
{
    QVERIFY(std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL);
    const QString strOutput = m_dir.filePath(QStringLiteral("limited.tvk"));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(DELVA_CLI_PATH), Args({"import", "-", "-o"}) << strOutput);
    process.write(Projects::EditedProjectText());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 4);
    QCOMPARE(process.readAllStandardError(),
             "Writing the project file failed. No file was left behind.\nFile too large\n" + strOutput.toUtf8() + '\n');
    QVERIFY(!QFile::exists(strOutput));
}

void TestCliStop::programsIgnoreTheFileSizeSignal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("delva (the window's File > Save)") << QStringLiteral(DELVA_PATH) << QStringList();
    QTest::newRow("tovik-sim (its log)") << QStringLiteral(TOVIK_SIM_PATH) << QStringList();
}

// The window cannot be driven to a full disk from here; what it does with
// the signal can be read from the system while it runs.
void TestCliStop::programsIgnoreTheFileSizeSignal()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QVERIFY(std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    const quint64 nMask = quint64(1) << (SIGXFSZ - 1);
    const QString strStatus = QStringLiteral("/proc/%1/status").arg(process.processId());
    const bool bIgnored = QTest::qWaitFor([&] {
        QFile status(strStatus);
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & nMask) != 0;
        }
        return false;
    }, 5000);
    process.terminate();
    QVERIFY(process.waitForFinished());
    QVERIFY(bIgnored);
}

// The same watcher serves tovik-sim: a reader of its output that goes away
// ends it in order, its link removed, instead of a SIGPIPE at its next line.
void TestCliStop::simulatorEndsWhenItsReaderGoes()
{
    int reader[2];
    QCOMPARE(::pipe2(reader, O_CLOEXEC), 0);
    const QString strLink = m_dir.filePath(QStringLiteral("sim-link"));
    QProcess simulator;
    const int nWriteEnd = reader[1];
    simulator.setChildProcessModifier([nWriteEnd] { ::dup2(nWriteEnd, STDOUT_FILENO); });
    simulator.start(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--link"), strLink});
    ::close(reader[1]);
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(strLink).isSymLink(); }, 5000));
    ::close(reader[0]);
    QVERIFY(Finish(simulator));
    QCOMPARE(simulator.exitCode(), 5);
    QVERIFY(!QFileInfo(strLink).isSymLink());
}

QTEST_GUILESS_MAIN(TestCliStop)
#include "tst_cli_stop.moc"
