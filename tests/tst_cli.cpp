/*
 * Runs the built delva-cli as a child process against simulated panels and checks its exit status,
 * its two output channels, the files it writes and the lines the panel logged. RunCli() waits for
 * one run to end, while StartCli() returns at once so that several runs can go side by side until
 * Finished() collects them. Where a test needs a panel that already holds a project, Preload() or
 * Store() writes it from the test process before the program is started on the same port. The
 * tests make their own simulators and temporary directories, so they do not depend on each other's
 * order.
 */
#include "CliRun.h"
#include "LoggingSimulator.h"
#include "SimulatorProcess.h"
#include "StoppedOutput.h"
#include "PtyPair.h"
#include "KeyExchange.h"
#include "PanelUpload.h"
#include "PanelVerify.h"
#include "ProjectFile.h"
#include "SerialPort.h"
#include "UploadFixtures.h"
#include "UploadPlan.h"

#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <memory>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Stands for the simulator's device in the argument tables.
const QString kSimPort = QStringLiteral("{sim}");
// Keeps the rows with a silent panel short. exitStatus() puts it in front of the arguments of rows
// that do not set a time-out themselves.
const QString kShortReplyTimeout = QStringLiteral("300");

// Runs delva-cli with "{sim}" in the arguments standing for strSlave.
CCliRun RunCli(QStringList arguments, const QString& strSlave,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // The list is a copy, so the caller's table row keeps its placeholder. The text is replaced
    // wherever it occurs in an argument, and a test without "{sim}" may pass an empty path.
    arguments.replaceInStrings(kSimPort, strSlave);
    return CCliRun::Run(arguments, {}, {}, environment);
}

using namespace std::chrono_literals;

// Returns while the program is still running; the caller owns the process and passes it to
// Finished() before reading its exit code or output. The simulator behind strSlave has to live
// until then.
std::unique_ptr<QProcess> StartCli(QStringList arguments, const QString& strSlave)
{
    arguments.replaceInStrings(kSimPort, strSlave);
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(DELVA_CLI_PATH), arguments);
    // Gives the program end of file on standard input, so that it cannot sit waiting for text from
    // the test.
    process->closeWriteChannel();
    return process;
}

// False means a crash or more than 90 seconds, not a bad exit status: a run that ends with 1 still
// counts as finished, and the caller compares the code. Call it once for each process, because
// waitForFinished() also returns false for a process already known to have ended.
bool Finished(QProcess& process)
{
    return process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit;
}

// Puts a project into a simulated panel at once, without the upload's
// pauses, as if it had been uploaded before the test.
bool Preload(const QString& strSlave, const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    CSerialPort port;
    if (!port.Open(strSlave))
        return false;
    // The pause is a static setting of this test process, so it is saved and put back before the
    // result is judged; a failed upload restores it too. The delva-cli children are separate
    // processes and keep their real pauses.
    const auto usualPause = CPanelUpload::Pause();
    CPanelUpload::SetPause(0ms);
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, keys);
    CPanelUpload::SetPause(usualPause);
    return last.IsAcknowledged() && last.m_nLine == CUploadPlan::kStepCount;
}

// Puts a project into a simulated panel whose replies may be odd: every
// line of the upload written and its reply read to its end, not judged.
bool Store(const QString& strSlave, const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    CSerialPort port;
    if (!port.Open(strSlave))
        return false;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(keys)) {
        QByteArray strReply;
        // A line that cannot be written ends the preparation, since the panel would then hold a
        // part of the project. The reply has no such say: a panel set to answer with a zero byte
        // or a wrong number still stores the line.
        if (!port.SendLine(step.m_strLine))
            return false;
        // Reading up to the line end, even for a reply that comes in pieces, takes it off the line
        // before the next one is sent. The outcome is dropped on purpose.
        port.Read(strReply, CSerialPort::ReplyEnd::LineEnd);
    }
    return true;
}

// The raw lines, for comparing two projects with each other. CUploadFixtures::PlannedLines() gives
// the escaped form, which suits a comparison with the simulator's log.
QList<QByteArray> UploadLines(const CProject& project)
{
    QList<QByteArray> lines;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project))
        lines << step.m_strLine;
    return lines;
}

// A numbered project whose keys 20 and 21 send a second command too, as
// the panel reports them back.
CProject TwoCommandProject(const QByteArray& strTag)
{
    // Indexes 19 and 20 are keys 20 and 21. On the panel their commands have four numbers: 20 and
    // 21 for the first and second command of key 20, 22 and 23 for those of key 21. With tag "VF",
    // number 21 therefore holds "VF20b" and number 23 "VF21b".
    CProject project = CUploadFixtures::NumberedProject(strTag);
    project.m_keys[19].m_strCommand2 = strTag + "20b";
    project.m_keys[20].m_strCommand2 = strTag + "21b";
    return project;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs a test with its table
// by name: json() is run once for each row of json_data(). Rename both together, or QFETCH finds
// no data. Q_OBJECT in a source file is also the reason for including the .moc file at the end.
class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpListsEverything();
    void commandHelp();
    void commandHelpListsWhatItHonours_data();
    void commandHelpListsWhatItHonours();
    void programVersion();
    void sendThenQueryAKey();
    void sendAndQueryTwoCommands();
    void sendABaudRateKey();
    void chineseCommandTravelsAsGbk();
    void version();
    void params();
    void comPortThroughEnvironment();
    void traceShowsTheExchange();
    void traceFileAndQuiet();
    void exitStatus_data();
    void exitStatus();
    void heldPortCannotBeOpened();
    void failedWriteShowsItsMessage();
    void lineEndInCommandSendsNothing();
    void sendWithoutCommandSendsNothing();
    void emptyCommandOnPurpose();
    void json_data();
    void json();
    void jsonToAFile();
    void jsonContract();
    void defaultPortFromEnvironment();
    void pullRefusesATerminal();
    void completionOffersCommands_data();
    void completionOffersCommands();
    void jsonOfAFailure();
    void resultNobodyReceivedIsAFailure_data();
    void resultNobodyReceivedIsAFailure();
    void replyTimeoutLimitsOnlyTheFirstByte_data();
    void replyTimeoutLimitsOnlyTheFirstByte();
    void verifyAndPull();
    void pullIsWholeOrNothing();
    void controlBytesFromThePanelAreShown_data();
    void controlBytesFromThePanelAreShown();
};

void TestCli::helpListsEverything()
{
    const CCliRun run = RunCli({QStringLiteral("--help")}, QString());
    QCOMPARE(run.m_nExitCode, 0);
    // The word itself is the failure message, so a failing run names what the help text lacks.
    for (const char* pszWord : {"send", "query", "version", "params", "--port", "--trace", "--reply-timeout", "--key",
                                "--group", "--baud", "--command", "--command2", "--second", "DELVA_COMn",
                                "Exit status"})
        QVERIFY2(run.m_strOut.contains(pszWord), pszWord);
}

// --second belongs to query and --command2 to send, so the help of query must show the first and
// leave out the second.
void TestCli::commandHelp()
{
    const CCliRun run = RunCli(Args({"query", "--help"}), QString());
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strOut.contains("--second"));
    QVERIFY(!run.m_strOut.contains("--command2"));
}

void TestCli::commandHelpListsWhatItHonours_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("leftOut");
    // The same three options serve both ways in the table: commands that talk to a panel must list
    // them, and commands that work on files must not.
    const QStringList panelOptions = Args({"--port", "--trace", "--reply-timeout"});
    QTest::newRow("send") << QStringLiteral("send") << panelOptions + Args({"--command2"}) << QStringList();
    QTest::newRow("upload") << QStringLiteral("upload") << panelOptions + Args({"--verify"}) << QStringList();
    QTest::newRow("verify") << QStringLiteral("verify") << panelOptions + Args({"--json"}) << QStringList();
    QTest::newRow("pull") << QStringLiteral("pull") << panelOptions + Args({"--output", "--into"}) << QStringList();
    // site takes its ports from the site file, so it lists the other panel options but not --port.
    QTest::newRow("site") << QStringLiteral("site") << Args({"--trace", "--reply-timeout", "--jobs"})
                          << Args({"--port"});
    // For these commands the point of the row is what must be absent; --help merely fills the
    // column of options that must be listed.
    for (const char* pszCommand : {"lines", "export", "import", "ports"})
        QTest::newRow(pszCommand) << QString::fromLatin1(pszCommand) << Args({"--help"}) << panelOptions;
    QTest::newRow("report") << QStringLiteral("report") << Args({"--output", "--page", "--lang", "--results"})
                            << panelOptions;
}

void TestCli::commandHelpListsWhatItHonours()
{
    QFETCH(QString, command);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, leftOut);
    const CCliRun run = RunCli({command, QStringLiteral("--help")}, QString());
    QCOMPARE(run.m_nExitCode, 0);
    // The space after the name keeps a longer option from standing in for a shorter one: "--trace
    // " is not found in "--trace-file", nor "--command " in "--command2". The help text must
    // therefore put a space behind each option listed here.
    for (const QString& strOption : listed)
        QVERIFY2(run.m_strOut.contains(strOption.toUtf8() + ' '), qPrintable(strOption));
    for (const QString& strOption : leftOut)
        QVERIFY2(!run.m_strOut.contains(strOption.toUtf8() + ' '), qPrintable(strOption));
}

void TestCli::programVersion()
{
    const CCliRun run = RunCli(Args({"--version"}), QString());
    QCOMPARE(run.m_nExitCode, 0);
    // The anchors make this a check of the whole output, not of a part: the program name, a number
    // with two parts and a line end.
    const QRegularExpression version(QStringLiteral("^delva-cli \\d+\\.\\d+\n$"));
    QVERIFY2(version.match(QString::fromUtf8(run.m_strOut)).hasMatch(), run.m_strOut);
}

// Two separate runs share nothing but the simulator, so the answer of the second shows that the
// first one's command was stored. The sent line is made of group, key and command: group 2, key 05
// and A1B2 become "/2+05A1B2;". The question is "/+25" with the key number, and "5" and "05" name
// the same key.
void TestCli::sendThenQueryAKey()
{
    CLoggingSimulator simulator;
    CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "5", "--group", "2", "--command", "A1B2"}),
                         simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("Send Successed!\n"));
    QVERIFY(run.m_strErr.isEmpty());
    run = RunCli(Args({"--port", "{sim}", "query", "--key", "05"}), simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("A1B2\n"));
    QVERIFY(simulator.Log().contains(" line  /2+05A1B2;\n"));
    QVERIFY(simulator.Log().contains(" line  /+2505;\n"));
}

void TestCli::sendAndQueryTwoCommands()
{
    CLoggingSimulator simulator;
    const QString strSlave = simulator.SlavePath();
    CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "21", "--command", "DN", "--command2", "UP"}),
                         strSlave);
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("Send Successed!\n"));
    QCOMPARE(RunCli(Args({"--port", "{sim}", "query", "--key", "21"}), strSlave).m_strOut, QByteArray("DN\n"));
    QCOMPARE(RunCli(Args({"--port", "{sim}", "query", "--key", "21", "--second"}), strSlave).m_strOut,
             QByteArray("UP\n"));
    const QByteArray log = simulator.Log();
    QVERIFY(log.indexOf(" line  /*+22DN;") < log.indexOf(" line  /*+23UP;"));
    QVERIFY(log.contains(" line  /+2522;"));
    QVERIFY(log.contains(" line  /+2523;"));
}

void TestCli::sendABaudRateKey()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "28", "--group", "3", "--baud", "5"}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("Send Successed!\n"));
    // The line for key 28 has no command text: the key number is followed by the group, 3, and the
    // baud index, 5, giving "/+2835;".
    QVERIFY(simulator.Log().contains(" line  /+2835;\n"));
}

// The argument arrives as UTF-8 but goes to the panel as GBK, two bytes for each of the two
// characters: BF AA and B5 C6. The log shows them escaped. The query has to turn them back, so its
// output is compared as UTF-8.
void TestCli::chineseCommandTravelsAsGbk()
{
    CLoggingSimulator simulator;
    QCOMPARE(RunCli(Args({"--port", "{sim}", "send", "--key", "07", "--command", "开灯"}), simulator.SlavePath())
                 .m_nExitCode,
             0);
    QVERIFY(simulator.Log().contains(" line  /1+07\\xBF\\xAA\\xB5\\xC6;\n"));
    QCOMPARE(RunCli(Args({"--port", "{sim}", "query", "--key", "07"}), simulator.SlavePath()).m_strOut,
             QString::fromUtf8("开灯\n").toUtf8());
}

void TestCli::version()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "version"}), simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("TOVIK-23 simulator V1.0\n"));
}

// The parameters come as several lines. The program must print them without carriage returns and
// with exactly one line end at the close, so that the output can be piped on. In a new simulator
// number 23 holds nothing and is listed as "-".
void TestCli::params()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "params"}), simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strOut.startsWith("TOVIK-23 key parameters\n"));
    QVERIFY(run.m_strOut.contains("\n23: -\n"));
    QVERIFY(!run.m_strOut.contains('\r'));
    QVERIFY(run.m_strOut.endsWith("\n") && !run.m_strOut.endsWith("\n\n"));
}

void TestCli::comPortThroughEnvironment()
{
    CLoggingSimulator simulator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DELVA_COM3 gives the name COM3 a device. The path reaches the program through the
    // environment alone, which is why RunCli() gets an empty one.
    environment.insert(QStringLiteral("DELVA_COM3"), simulator.SlavePath());
    const CCliRun run = RunCli(Args({"--port", "COM3", "version"}), QString(), environment);
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("TOVIK-23 simulator V1.0\n"));
}

// The pattern covers standard error from its first line to its last, so a trace line too many
// fails as well. Times are matched by shape, the device path is escaped for use in a pattern, and
// the reply's line end is expected in its escaped, visible form. The 8 bytes are OK:05A, seven
// less one for the colon-free count of six characters, plus CR and LF.
void TestCli::traceShowsTheExchange()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--trace", "--port", "{sim}", "send", "--key", "05", "--command", "A"}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    // It starts with the device it talks to; the pause before the line and
    // the purge after its reply have lines of their own.
    const QRegularExpression trace(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d port  ")
                                   + QRegularExpression::escape(simulator.SlavePath())
                                   + QStringLiteral("\n\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d pause 500 ms\n"
                                                  "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d sent  /1\\+05A;\n"
                                                  "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d read  OK:05A\\\\r\\\\n \\(8 bytes\\)\n"
                                                  "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d purge\n$"));
    QVERIFY2(trace.match(QString::fromUtf8(run.m_strErr)).hasMatch(), run.m_strErr);
}

// --trace-file keeps the same lines in a file, standard error left to the
// result; -q leaves out the progress, never the failure.
void TestCli::traceFileAndQuiet()
{
    CLoggingSimulator simulator;
    QTemporaryDir dir;
    const QString strTrace = dir.filePath(QStringLiteral("trace.txt"));
    const CCliRun run = RunCli(Args({"--trace-file"}) << strTrace
                                   << Args({"--port", "{sim}", "send", "--key", "05", "--command", "A"}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strErr, QByteArray());
    QFile file(strTrace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray trace = file.readAll();
    QVERIFY2(trace.contains(" sent  /1+05A;\n") && trace.contains(" read  OK:05A\\r\\n (8 bytes)\n"), trace);
    // A trace file that cannot be used stops the run with status 4, even though the panel would
    // have answered.
    const CCliRun refused = RunCli(Args({"--trace-file", "/dev/null", "--port", "{sim}", "version"}),
                                   simulator.SlavePath());
    QCOMPARE(refused.m_nExitCode, 4);

    CLoggingSimulator silent({QStringLiteral("--silent")});
    QTemporaryDir projectDir;
    const QString strProject = projectDir.filePath(QStringLiteral("room.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, CUploadFixtures::NumberedProject("Q")).Succeeded());
    const CCliRun quiet = RunCli(Args({"-q", "--reply-timeout", "50", "--port", "{sim}", "upload"}) << strProject,
                                 silent.SlavePath());
    QCOMPARE(quiet.m_nExitCode, 1);
    // Comparing the start shows that no progress text came before the failure. The exclamation
    // mark in the message is the full-width character; an ASCII one would not match.
    QVERIFY2(quiet.m_strErr.startsWith("Upload Error！ line 1/25 /1+01Q1; no reply\n"), quiet.m_strErr);
}

// One row for each way a run can fail. The columns are the simulator's options, the program's
// arguments, the exit status and a piece of standard error. Status 2 stands for a command line
// that is refused, 3 for a port that cannot be opened, 4 for a file that cannot be read or
// written, and 1 for a panel that gives no reply or a wrong one.
void TestCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("panel");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QStringList healthy;
    const QStringList silent{QStringLiteral("--silent")};
    const QStringList wrongEcho{QStringLiteral("--wrong-echo")};
    QTest::newRow("no command") << healthy << Args({"--port", "{sim}"}) << 2 << QByteArray("no command given");
    QTest::newRow("unknown global option") << healthy << Args({"--bogus"}) << 2
                                           << QByteArray("delva-cli: Unknown option '--bogus'.\nTry 'delva-cli --help'.");
    QTest::newRow("short option that is none") << healthy << Args({"-p", "{sim}", "version"}) << 2
                                               << QByteArray("delva-cli: Unknown option '-p'.");
    // The values differ, 05 and 06, so taking either one silently would program a key the user may
    // not have meant; the run is refused instead.
    QTest::newRow("repeated option") << healthy
                                     << Args({"--port", "{sim}", "send", "--key", "05", "--key", "06", "--command", ""})
                                     << 2 << QByteArray("delva-cli send: --key is given more than once");
    QTest::newRow("repeated global option") << healthy << Args({"--port", "{sim}", "--port", "{sim}", "version"}) << 2
                                            << QByteArray("--port is given more than once");
    QTest::newRow("no command text") << healthy << Args({"--port", "{sim}", "send", "--key", "05"}) << 2
                                     << QByteArray("key 05 needs --command (--command '' sends an empty command on "
                                                   "purpose)");
    // Control characters from an argument come back escaped in the message, the line end as \x0A
    // and ESC as \x1B, so the message stays on one line and does not steer the terminal.
    QTest::newRow("line end in an argument") << healthy << Args({"--port", "{sim}", "version", "a\nb\x1b[2J"}) << 2
                                             << QByteArray("unexpected argument 'a\\x0Ab\\x1B[2J'");
    QTest::newRow("unknown command") << healthy << Args({"--port", "{sim}", "download"}) << 2
                                     << QByteArray("unknown command 'download'");
    QTest::newRow("unknown option") << healthy << Args({"--port", "{sim}", "version", "--key", "05"}) << 2
                                    << QByteArray("Unknown option '--key'");
    QTest::newRow("stray argument") << healthy << Args({"--port", "{sim}", "version", "now"}) << 2
                                    << QByteArray("unexpected argument 'now'");
    QTest::newRow("no key") << healthy << Args({"--port", "{sim}", "send"}) << 2 << QByteArray("--key is required");
    // 22 is a command number inside the panel, the first command of key 21, but not a key: the key
    // numbers go from 21 to 27.
    QTest::newRow("no such key") << healthy << Args({"--port", "{sim}", "send", "--key", "22"}) << 2
                                 << QByteArray("no panel key '22'");
    QTest::newRow("group out of range") << healthy << Args({"--port", "{sim}", "send", "--key", "28", "--group", "4"})
                                        << 2 << QByteArray("--group takes a number from 1 to 3");
    QTest::newRow("group on key 19") << healthy << Args({"--port", "{sim}", "send", "--key", "19", "--group", "1"})
                                     << 2 << QByteArray("--group applies to keys 01 to 18 and 28 only");
    QTest::newRow("baud on key 05") << healthy << Args({"--port", "{sim}", "send", "--key", "05", "--baud", "2"}) << 2
                                    << QByteArray("--baud applies to keys 27 and 28 only");
    // Length is counted in the bytes the panel gets, not in characters: nine characters of two GBK
    // bytes each make 18. In UTF-8 the same text would be 27.
    QTest::newRow("command too long") << healthy
                                      << Args({"--port", "{sim}", "send", "--key", "05", "--command", "开开开开开开开开开"})
                                      << 2 << QByteArray("--command is 18 bytes long");
    QTest::newRow("second on key 05") << healthy << Args({"--port", "{sim}", "query", "--key", "05", "--second"}) << 2
                                      << QByteArray("--second applies to keys 20 and 21 only");
    QTest::newRow("bad reply time-out") << healthy << Args({"--reply-timeout", "0", "--port", "{sim}", "version"})
                                        << 2 << QByteArray("--reply-timeout takes a number");
    // One above the largest value accepted, so this row and the one with 0 hold both ends of the
    // range from 1 to 20580.
    QTest::newRow("reply time-out over the usual")
        << healthy << Args({"--reply-timeout", "20581", "--port", "{sim}", "version"}) << 2
        << QByteArray("--reply-timeout takes a number from 1 to 20580");
    QTest::newRow("line end in command")
        << healthy << Args({"--port", "{sim}", "send", "--key", "05", "--command", "x;/1+06EV"}) << 2
        << QByteArray("--command holds \";\", which ends a line on the panel");
    QTest::newRow("line end in second command")
        << healthy << Args({"--port", "{sim}", "send", "--key", "21", "--command", "UP", "--command2", ";"}) << 2
        << QByteArray("--command2 holds \";\"");
    // A missing second command is refused, while an empty one given as '' is accepted; the
    // silent-panel row for key 20 below uses that form.
    QTest::newRow("two-command key, no second command")
        << healthy << Args({"--port", "{sim}", "send", "--key", "20", "--command", "VOL-"}) << 2
        << QByteArray("key 20 sends two commands: give --command2 too (--command2 '' sends an empty second command "
                      "on purpose)");
    // The simulator's path takes the place of the project file. Status 2 and the message show that
    // the option is what gets reported, not the odd file.
    QTest::newRow("trace on a file command") << healthy << Args({"--trace", "lines", "{sim}"}) << 2
                                             << QByteArray("delva-cli lines: lines talks to no panel; leave out --trace");
    QTest::newRow("port on a file command") << healthy << Args({"export", "--port", "{sim}", "{sim}"}) << 2
                                            << QByteArray("export talks to no panel; leave out --port");
    QTest::newRow("no port") << healthy << Args({"send", "--key", "05"}) << 2
                             << QByteArray("delva-cli send: Please Choosed Com Opend");
    QTest::newRow("missing port, send")
        << healthy << Args({"--port", "/dev/no-such-panel", "send", "--key", "05", "--command", ""}) << 3
        << QByteArray("Open Com Failed!\n");
    QTest::newRow("missing port, query") << healthy << Args({"--port", "/dev/no-such-panel", "query", "--key", "05"})
                                         << 3 << QByteArray("Open Com Failed!\n");
    QTest::newRow("missing port, params") << healthy << Args({"--port", "/dev/no-such-panel", "params"}) << 3
                                          << QByteArray("Open Com Failed!\n");
    // The port name holds a line end, which the message has to show as \x0A.
    QTest::newRow("line end in the port") << healthy << Args({"--port", "/dev/no\nsuch", "version"}) << 3
                                          << QByteArray("/dev/no\\x0Asuch");
    QTest::newRow("silent panel, send") << silent << Args({"--port", "{sim}", "send", "--key", "05", "--command", "A"})
                                        << 1 << QByteArray("Data Receiv Failed!\n");
    const QString strSample = QStringLiteral(DELVA_TVK_FIXTURES "/default.tvk");
    QTest::newRow("missing port, verify") << healthy << Args({"--port", "/dev/no-such-panel", "verify"}) + QStringList{strSample}
                                          << 3 << QByteArray("Open Com Failed!\n");
    // The port is a working one here, so status 4 can come from the missing file alone.
    QTest::newRow("missing project, verify") << healthy << Args({"--port", "{sim}", "verify", "/no/such/room.tvk"}) << 4
                                             << QByteArray("room.tvk");
    QTest::newRow("pull without -o") << healthy << Args({"--port", "{sim}", "pull"}) << 2
                                     << QByteArray("-o FILE.tvk is required");
    QTest::newRow("pull onto a device") << healthy << Args({"--port", "{sim}", "pull", "-o", "/dev/null"}) << 4
                                        << QByteArray("/dev/null");
    QTest::newRow("silent panel, two commands")
        << silent << Args({"--port", "{sim}", "send", "--key", "20", "--command", "", "--command2", ""}) << 1
        << QByteArray("Send Error!\n");
    QTest::newRow("silent panel, query") << silent << Args({"--port", "{sim}", "query", "--key", "20"}) << 1
                                         << QByteArray("Inquire Failed!\n");
    QTest::newRow("silent panel, version") << silent << Args({"--port", "{sim}", "version"}) << 1
                                           << QByteArray("Inquire Failed!\n");
    // The hint is part of the failure text of a panel that does not answer, after the short
    // message that the rows above look for.
    QTest::newRow("silent panel points to the checklist")
        << silent << Args({"--port", "{sim}", "params"}) << 1
        << QByteArray("\nSee \"When the panel does not answer\" in delva-cli(1) or the README.\n");
    // This simulator answers in time but changes the echo: for the command "A" it returns
    // "OK:05A~", and the extra "~" makes the reply wrong. That separates "Send Error!" from the
    // "Data Receiv Failed!" of a silent panel.
    QTest::newRow("wrong echo") << wrongEcho << Args({"--port", "{sim}", "send", "--key", "05", "--command", "A"})
                                << 1 << QByteArray("Send Error!\n");
    // What was sent, the echo expected and the reply that came, escaped.
    QTest::newRow("wrong echo names the reply")
        << wrongEcho << Args({"--port", "{sim}", "send", "--key", "05", "--command", "A"}) << 1
        << QByteArray("Send Error!\nsent \"/1+05A;\", expected the echo \"A\", got \"OK:05A~\\r\\n\" (/dev/pts/");
    // Needs an environment without DELVA_PORT; with it set, the program would have a port and the
    // run would end differently.
    QTest::newRow("no port, DELVA_PORT unset") << healthy << Args({"version"}) << 2 << QByteArray("or set DELVA_PORT");
    QTest::newRow("wrong echo, key 27") << wrongEcho << Args({"--port", "{sim}", "send", "--key", "27"}) << 1
                                        << QByteArray("Send Error!\n");
}

// Runs one row of the table. The message is searched for anywhere in standard error, so a row can
// name just the part it cares about, while standard output must be empty for each failure.
void TestCli::exitStatus()
{
    QFETCH(QStringList, panel);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    CLoggingSimulator simulator(panel);
    // The short time-out is added only where the row has none of its own. An option given twice is
    // refused with status 2, so adding it blindly would hide the fault that a row with
    // --reply-timeout is there to show.
    const QStringList shortWait = arguments.contains(QStringLiteral("--reply-timeout"))
        ? QStringList()
        : QStringList{QStringLiteral("--reply-timeout"), kShortReplyTimeout};
    const CCliRun run = RunCli(shortWait + arguments, simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    QVERIFY(run.m_strOut.isEmpty());
}

void TestCli::heldPortCannotBeOpened()
{
    CLoggingSimulator simulator;
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test.
    const int fd = ::open(simulator.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    // An exclusive lock held by this test process makes the port count as taken. The expected
    // message therefore names tst_cli and its own process number, and renaming the test program
    // means changing that text.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "05", "--command", ""}),
                               simulator.SlavePath());
    ::close(fd);
    // The comparisons come after the descriptor is closed, so a failing one, which returns at
    // once, leaves no lock behind.
    QCOMPARE(run.m_nExitCode, 3);
    QCOMPARE(run.m_strErr, QStringLiteral("Open Com Failed!\n%1 is in use by another program: tst_cli (process %2). Close it and try "
                                          "again.\n")
                               .arg(simulator.SlavePath())
                               .arg(QCoreApplication::applicationPid())
                               .toUtf8());
}

void TestCli::failedWriteShowsItsMessage()
{
    CLoggingSimulator simulator;
    // Declared after the simulator, so it is destroyed first and can let the output run again
    // while the terminal still exists. Until then a write to the device gets nowhere, which is
    // what the program has to report.
    CStoppedOutput stopped(simulator.SlavePath());
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "05", "--command", "A"}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 1);
    QCOMPARE(run.m_strErr, QByteArray("Data Send Failed!\n"));
}

// Before, key 05 got "x" and the rest went out as "/1+06EV;", reprogramming
// key 06.
void TestCli::lineEndInCommandSendsNothing()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "05", "--command", "x;/1+06EV"}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 2);
    // The simulator is another process and logs on its own time. Without this wait an empty log
    // could simply mean that the line had not been logged yet.
    QTest::qWait(100);
    QVERIFY2(simulator.ReceivedLines().isEmpty(), simulator.Log());
}

// Before, it sent "/1+05;" and said "Send Successed!": the key was blanked.
void TestCli::sendWithoutCommandSendsNothing()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "05"}), simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY(run.m_strOut.isEmpty());
    QTest::qWait(100);
    // Looks at the whole log, which is stricter than looking at the received lines alone.
    QVERIFY2(simulator.Log().isEmpty(), simulator.Log());
}

// An explicit empty command is a valid request: with the default group 1 it sends "/1+05;", which
// empties the key. Together with the test above it fixes the difference between leaving --command
// out and giving it as ''.
void TestCli::emptyCommandOnPurpose()
{
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port", "{sim}", "send", "--key", "05", "--command", ""}),
                               simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(simulator.ReceivedLines(), QList<QByteArray>{"/1+05;"});
}

void TestCli::json_data()
{
    // text is the beginning of the expected reply, and hex is its exact bytes. An empty text
    // matches any reply, and an empty hex means that the bytes are not compared.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");

    QTest::newRow("version") << Args({"version"}) << QStringLiteral("TOVIK-23 simulator V1.0")
                             << QString::fromLatin1(QByteArray("TOVIK-23 simulator V1.0\r\n").toHex());
    QTest::newRow("params") << Args({"params"}) << QStringLiteral("TOVIK-23 key parameters\n") << QString();
    // A new simulator holds no command for number 23, so this row checks the shape of the object
    // and not a text.
    QTest::newRow("query") << Args({"query", "--key", "21", "--second"}) << QString() << QString();
}

// With --json - the object alone is on standard output, and reads back.
void TestCli::json()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QFETCH(QString, hex);
    CLoggingSimulator simulator;
    // "-" sends the object to standard output in place of the usual text. Parsing the whole output
    // fails if a line of the plain form is mixed in.
    const CCliRun run = RunCli(Args({"--port", "{sim}"}) + arguments + Args({"--json", "-"}), simulator.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.m_strOut, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, run.m_strOut);
    // The first argument is the name of the command, which the object must repeat.
    QCOMPARE(object.value(QLatin1String("command")).toString(), arguments.constFirst());
    QCOMPARE(object.value(QLatin1String("port")).toObject().value(QLatin1String("device")).toString(),
             simulator.SlavePath());
    QCOMPARE(object.value(QLatin1String("ok")).toBool(), true);
    QCOMPARE(object.value(QLatin1String("result")).toString(), QStringLiteral("answered"));
    const QJsonObject reply = object.value(QLatin1String("reply")).toObject();
    QVERIFY(reply.contains(QLatin1String("text")) && reply.contains(QLatin1String("hex")));
    // The text form drops the carriage return, while the hex form keeps the bytes as they came:
    // the version row expects 0d0a at its end.
    QVERIFY(!reply.value(QLatin1String("text")).toString().contains(QLatin1Char('\r')));
    QVERIFY(reply.value(QLatin1String("text")).toString().startsWith(text));
    if (!hex.isEmpty())
        QCOMPARE(reply.value(QLatin1String("hex")).toString(), hex);
}

void TestCli::jsonToAFile()
{
    // The version text holds ESC and a tab. The plain output and the JSON text show them as \x1B
    // and \x09, and the hex has 1b and 09 in the same places, followed by the line end 0d0a that
    // the text leaves out.
    CLoggingSimulator panel({QStringLiteral("--version-text"), QStringLiteral("V1\x1b[2J\tx")});
    QTemporaryDir dir;
    const QString strJson = dir.filePath(QStringLiteral("version.json"));
    const CCliRun run = RunCli(Args({"--port", "{sim}", "version", "--json"}) << strJson, panel.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("V1\\x1B[2J\\x09x\n"));
    QFile file(strJson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject reply = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("reply")).toObject();
    QCOMPARE(reply.value(QLatin1String("text")).toString(), QStringLiteral("V1\\x1B[2J\\x09x"));
    QCOMPARE(reply.value(QLatin1String("hex")).toString(), QStringLiteral("56311b5b324a09780d0a"));
    // A file that cannot be written is found before the panel is asked.
    const CCliRun refused = RunCli(Args({"--port", "{sim}", "params", "--json", "/dev/null"}), panel.SlavePath());
    QCOMPARE(refused.m_nExitCode, 4);
    QVERIFY(refused.m_strErr.startsWith("Cannot write the JSON: the target is not a regular file"));
    QTest::qWait(100);
    QVERIFY(!panel.Log().contains("/+2600;"));
}

namespace {

// One run of the contract table: which panel, what to run, what it says.
struct ContractRun
{
    const char* pszName;
    // Selects a simulator with --silent and adds ", silent" to the row's name in failure messages.
    bool bSilent;
    // Empty for the site and ports rows, whose processes are started where the row is added.
    QStringList arguments;
    const char* pszResult;
    // Null until the run is started. The pointer makes the struct movable but not copyable, which
    // is why the loops below take it by reference.
    std::unique_ptr<QProcess> process;
};

// The closed list of values for "result". A new outcome in the program has to be added here, or
// the contract test reports it as outside the vocabulary.
const QStringList kResultWords{QStringLiteral("answered"),        QStringLiteral("no reply"),
                               QStringLiteral("differs"),         QStringLiteral("port not opened"),
                               QStringLiteral("stopped"),         QStringLiteral("failed")};

// What every object and every site panel holds, whichever command wrote it.
QString ContractFault(const QJsonObject& object, bool bHasPort)
{
    // Returns the first broken rule in words, or an empty string when the object keeps them all.
    // It is used both for the outer object and for a panel inside a site's result.
    if (!object.value(QLatin1String("ok")).isBool() || !object.value(QLatin1String("reason")).isString())
        return QStringLiteral("ok or reason missing");
    if (!kResultWords.contains(object.value(QLatin1String("result")).toString()))
        return QStringLiteral("result outside the vocabulary");
    const bool bOk = object.value(QLatin1String("ok")).toBool();
    // ok is true for "answered" and for no other word, so a verification that got replies but
    // found a difference has ok false.
    if (bOk != (object.value(QLatin1String("result")).toString() == QLatin1String("answered")))
        return QStringLiteral("ok disagrees with result");
    // ok and an empty reason must go together: a success carries no reason, and a failure has to
    // give one.
    if (bOk != object.value(QLatin1String("reason")).toString().isEmpty())
        return QStringLiteral("reason empty though failed, or given though ok");
    const QJsonObject port = object.value(QLatin1String("port")).toObject();
    if (bHasPort && (!port.value(QLatin1String("name")).isString() || !port.value(QLatin1String("device")).isString()))
        return QStringLiteral("port is not {name, device}");
    const QJsonValue reply = object.value(QLatin1String("reply"));
    // A reply may be left out or be null, as when the panel was silent; if it is there, it needs
    // both forms.
    if (!reply.isUndefined() && !reply.isNull()
        && (!reply.toObject().value(QLatin1String("text")).isString()
            || !reply.toObject().value(QLatin1String("hex")).isString()))
        return QStringLiteral("reply is not {text, hex}");
    return {};
}

// Writes a site of one panel, called hall, and returns its path. A second call with the same name
// in the same directory replaces the first file, so callers that need two sites give them
// different names.
QString SiteFile(const QTemporaryDir& dir, const QString& strName, const QString& strPort, const QString& strProject)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[hall]\nport = %1\nproject = %2\n").arg(strPort, strProject).toUtf8());
    return strPath;
}

} // namespace

// Every command that writes JSON, against a panel that answers and one that
// is silent: one shape, one vocabulary, and the same bytes read the same.
void TestCli::jsonContract()
{
    QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("room.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, CUploadFixtures::NumberedProject("JC")).Succeeded());
    CProject changed = CUploadFixtures::NumberedProject("JC");
    // Index 4 is key 05. The verify row's panel is loaded with this project while the file holds
    // "JC5", which produces the result "differs".
    changed.m_keys[4].m_strCommand = "CHANGED";
    std::vector<std::unique_ptr<CLoggingSimulator>> panels;
    std::vector<ContractRun> runs;
    // Adds a row without starting it; the loop below makes its panel and starts its process.
    const auto fnAdd = [&](const char* pszName, bool bSilent, const QStringList& arguments, const char* pszResult) {
        runs.push_back({pszName, bSilent, arguments, pszResult, nullptr});
    };
    fnAdd("version", false, Args({"version"}), "answered");
    fnAdd("params", false, Args({"params"}), "answered");
    fnAdd("query", false, Args({"query", "--key", "27"}), "answered");
    fnAdd("send", false, Args({"send", "--key", "05", "--command", "A"}), "answered");
    fnAdd("upload", false, Args({"upload"}) << strProject, "answered");
    fnAdd("verify", false, Args({"verify"}) << strProject, "differs");
    fnAdd("pull", false, Args({"pull", "-o"}) << dir.filePath(QStringLiteral("pulled.tvk")), "answered");
    fnAdd("version", true, Args({"version"}), "no reply");
    fnAdd("query", true, Args({"query", "--key", "27"}), "no reply");
    fnAdd("send", true, Args({"send", "--key", "05", "--command", "A"}), "no reply");
    fnAdd("upload", true, Args({"upload"}) << strProject, "no reply");
    fnAdd("pull", true, Args({"pull", "-o"}) << dir.filePath(QStringLiteral("never.tvk")), "no reply");
    // Each run its own panel, so that they all run at once.
    for (ContractRun& run : runs) {
        // The simulators are held by pointer in a list that was declared before the runs, so they
        // stay in place as the list grows and are destroyed after the processes that use them.
        panels.push_back(std::make_unique<CLoggingSimulator>(
            run.bSilent ? QStringList{QStringLiteral("--silent")} : QStringList()));
        // Must be done before the program starts, since both need the same port. The other rows
        // work with an empty panel.
        if (run.arguments.constFirst() == QLatin1String("verify"))
            QVERIFY(Preload(panels.back()->SlavePath(), changed.m_keys));
        run.process = StartCli(Args({"--reply-timeout", "50", "--port", "{sim}"}) + run.arguments
                                   + Args({"--json", "-"}),
                               panels.back()->SlavePath());
    }
    CLoggingSimulator siteHealthy;
    CLoggingSimulator siteSilent({QStringLiteral("--silent")});
    // Site rows take the port from a file, so they cannot use the common loop. One site has a
    // panel that answers and the other a silent one; the outer object and the panel inside it are
    // checked separately later.
    for (const auto& [pszName, pSimulator, pszResult] :
         {std::tuple{"site check", &siteHealthy, "answered"}, std::tuple{"site check", &siteSilent, "no reply"}}) {
        // The number of rows so far makes the file names differ: the first site is 12.site, and
        // after it has been added the second is 13.site.
        const QString strSite = SiteFile(dir, QStringLiteral("%1.site").arg(runs.size()), pSimulator->SlavePath(),
                                         strProject);
        runs.push_back({pszName, pSimulator == &siteSilent, {}, pszResult,
                        StartCli(Args({"--reply-timeout", "50", "site", "check", "--json", "-"}) << strSite, {})});
    }
    // ports asks no panel and so has no port in its object; the loop below exempts it from that
    // rule by its name.
    runs.push_back({"ports", false, {}, "answered", StartCli(Args({"ports", "--json", "-"}), {})});

    // The reply bytes of the answering rows, by row name, gathered while the rows are checked and
    // compared with each other at the end.
    QHash<QString, QString> hexOf;
    for (ContractRun& run : runs) {
        const QString strRow = QStringLiteral("%1%2").arg(QLatin1String(run.pszName),
                                                          run.bSilent ? QStringLiteral(", silent") : QString());
        // The processes have been running since they were started, so waiting for them in turn
        // takes about as long as the slowest one.
        QVERIFY2(Finished(*run.process), qPrintable(strRow));
        const QString out = QString::fromUtf8(run.process->readAllStandardOutput());
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(strRow + QLatin1Char(' ') + out));
        QCOMPARE(object.value(QLatin1String("schema")).toInt(), 1);
        QCOMPARE(object.value(QLatin1String("command")).toString(), QLatin1String(run.pszName));
        // A site result is told apart by its list of panels; its outer object has no port of its
        // own.
        const bool bSite = object.contains(QLatin1String("panels"));
        const QString strFault = ContractFault(object, !bSite && strRow != QLatin1String("ports"));
        QVERIFY2(strFault.isEmpty(), qPrintable(strRow + QStringLiteral(": ") + strFault + QLatin1Char(' ') + out));
        if (bSite) {
            const QJsonObject panel = object.value(QLatin1String("panels")).toArray().at(0).toObject();
            QVERIFY2(ContractFault(panel, true).isEmpty(), qPrintable(strRow + QLatin1Char(' ') + out));
            // The expected word is compared with the panel's result and not with the outer one,
            // and the loop then moves on, since the checks below read members that a site keeps
            // inside its panels.
            QCOMPARE(panel.value(QLatin1String("result")).toString(), QLatin1String(run.pszResult));
            if (!run.bSilent)
                hexOf.insert(QStringLiteral("site check"),
                             panel.value(QLatin1String("reply")).toObject().value(QLatin1String("hex")).toString());
            continue;
        }
        QCOMPARE(object.value(QLatin1String("result")).toString(), QLatin1String(run.pszResult));
        if (!run.bSilent && object.contains(QLatin1String("reply")))
            hexOf.insert(strRow, object.value(QLatin1String("reply")).toObject().value(QLatin1String("hex")).toString());
        // Only the answering upload has this name; the silent one is "upload, silent". The full
        // plan must be reported, one entry for each line sent.
        if (strRow == QLatin1String("upload"))
            QCOMPARE(object.value(QLatin1String("lines")).toArray().size(), CUploadPlan::kStepCount);
    }
    // The version question asked three ways: the same bytes, the same hex.
    const QString strVersionHex = QString::fromLatin1(QByteArray("TOVIK-23 simulator V1.0\r\n").toHex());
    QCOMPARE(hexOf.value(QStringLiteral("version")), strVersionHex);
    QCOMPARE(hexOf.value(QStringLiteral("query")), strVersionHex);
    QCOMPARE(hexOf.value(QStringLiteral("site check")), strVersionHex);
}

// An installer with one adapter names it once; --port still wins.
void TestCli::defaultPortFromEnvironment()
{
    CLoggingSimulator simulator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DELVA_PORT holds a device path here. The object's port must then show that device, though no
    // --port was given.
    environment.insert(QStringLiteral("DELVA_PORT"), simulator.SlavePath());
    const CCliRun run = RunCli(Args({"version", "--json", "-"}), QString(), environment);
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(run.m_strOut).object().value(QLatin1String("port")).toObject().value(
                 QLatin1String("device")).toString(),
             simulator.SlavePath());
    environment.insert(QStringLiteral("DELVA_COM2"), simulator.SlavePath());
    // Now DELVA_PORT holds a name in small letters, which has to be resolved through DELVA_COM2
    // and be reported as "COM2".
    environment.insert(QStringLiteral("DELVA_PORT"), QStringLiteral("com2"));
    const CCliRun named = RunCli(Args({"query", "--key", "27", "--json", "-"}), QString(), environment);
    QCOMPARE(named.m_nExitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(named.m_strOut).object().value(QLatin1String("port")).toObject().value(
                 QLatin1String("name")).toString(),
             QStringLiteral("COM2"));
    // The variable now points to a device that does not exist, so the run can succeed only if
    // --port takes precedence. The site check below runs with the same useless value.
    environment.insert(QStringLiteral("DELVA_PORT"), QStringLiteral("/dev/no-such-panel"));
    const CCliRun overridden = RunCli(Args({"--port", "{sim}", "version"}), simulator.SlavePath(), environment);
    QCOMPARE(overridden.m_nExitCode, 0);
    // A site's ports come from its file: DELVA_PORT does not count as --port.
    QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("room.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, CUploadFixtures::NumberedProject("DP")).Succeeded());
    const CCliRun site =
        RunCli(Args({"site", "check"}) << SiteFile(dir, QStringLiteral("one.site"), simulator.SlavePath(), strProject),
               QString(), environment);
    QCOMPARE(site.m_nExitCode, 0);
}

// A project is binary: written to a terminal it would be noise, so pull
// refuses as import does, before asking the panel anything.
void TestCli::pullRefusesATerminal()
{
    CLoggingSimulator simulator;
    CPtyPair terminal;
    QProcess process;
    // The slave side of the pair is a real terminal device, so the program finds a terminal on its
    // standard output. StartCli() offers no such redirection, hence the process is set up here by
    // hand.
    process.setStandardOutputFile(terminal.SlavePath());
    process.start(QStringLiteral(DELVA_CLI_PATH), Args({"--port", "{sim}", "pull", "-o", "-"}).replaceInStrings(
                                                      kSimPort, simulator.SlavePath()));
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("a project file is binary and standard output is a terminal"));
    // "/+25" begins the questions that read commands from the panel; its absence shows that the
    // refusal came before the first of them.
    QVERIFY(!simulator.Log().contains("/+25"));
}

void TestCli::completionOffersCommands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("offered");
    // line is what the user has typed so far, with the unfinished word last. offered is the list
    // of completions joined by spaces, so their order counts too.
    QTest::newRow("commands") << QStringLiteral("delva-cli ve") << QStringLiteral("version verify");
    QTest::newRow("one command") << QStringLiteral("delva-cli vers") << QStringLiteral("version");
    QTest::newRow("a command's option") << QStringLiteral("delva-cli query --se") << QStringLiteral("--second");
    QTest::newRow("a global option a command honours") << QStringLiteral("delva-cli upload --trace-f")
                                                       << QStringLiteral("--trace-file");
    QTest::newRow("ports") << QStringLiteral("delva-cli --port CO") << QStringLiteral("COM1 COM2 COM3 COM4 COM5");
    QTest::newRow("site action") << QStringLiteral("delva-cli site ch") << QStringLiteral("check");
}

// The completion written at build time from the command table completes in
// bash as --help lists.
void TestCli::completionOffersCommands()
{
    QFETCH(QString, line);
    QFETCH(QString, offered);
    QProcess bash;
    // Plays the part of bash: it loads the script, fills COMP_WORDS with the typed words, points
    // COMP_CWORD at the last one and calls the function. "delva-cli query --se" gives three words
    // and the index 2. Both values go into one arg() call, so a percent sign in the first is not
    // taken for a placeholder.
    const QString strScript = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                             "_delva_cli; echo \"${COMPREPLY[*]}\"")
                                  .arg(QStringLiteral(DELVA_BASH_COMPLETION), line);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), strScript});
    QVERIFY(Finished(bash));
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()).trimmed(), offered);
}

void TestCli::jsonOfAFailure()
{
    CLoggingSimulator simulator({QStringLiteral("--silent")});
    const CCliRun silent = RunCli(Args({"--reply-timeout", "200", "--port", "{sim}", "version", "--json", "-"}),
                                  simulator.SlavePath());
    QCOMPARE(silent.m_nExitCode, 1);
    QJsonObject object = QJsonDocument::fromJson(silent.m_strOut).object();
    // The default true makes a missing "ok" fail here, where a plain toBool() would turn it into
    // the expected false.
    QCOMPARE(object.value(QLatin1String("ok")).toBool(true), false);
    QCOMPARE(object.value(QLatin1String("result")).toString(), QStringLiteral("no reply"));
    // Even when the port cannot be opened, the object is written to standard output, and it
    // carries the reason next to the exit status 3.
    const CCliRun missing = RunCli(Args({"--port", "/dev/no-such-panel", "query", "--key", "05", "--json", "-"}), {});
    QCOMPARE(missing.m_nExitCode, 3);
    object = QJsonDocument::fromJson(missing.m_strOut).object();
    QCOMPARE(object.value(QLatin1String("result")).toString(), QStringLiteral("port not opened"));
    QVERIFY(!object.value(QLatin1String("reason")).toString().isEmpty());
}

void TestCli::resultNobodyReceivedIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("send") << Args({"send", "--key", "05", "--command", "A"});
    QTest::newRow("query") << Args({"query", "--key", "05"});
    QTest::newRow("version") << Args({"version"});
    QTest::newRow("params") << Args({"params"});
}

void TestCli::resultNobodyReceivedIsAFailure()
{
    QFETCH(QStringList, arguments);
    CLoggingSimulator simulator;
    // /dev/full refuses each write for lack of space. The panel answers normally, so the failure
    // lies in the output alone, and status 4 must win over the success of the exchange. RunCli()
    // passes no output file, so Run() is called directly.
    const CCliRun run = CCliRun::Run(QStringList{QStringLiteral("--port"), simulator.SlavePath()} + arguments, {},
                                     QStringLiteral("/dev/full"));
    QCOMPARE(run.m_nExitCode, 4);
    QCOMPARE(run.m_strErr, QByteArray("Cannot write to standard output: No space left on device\n"));
}

void TestCli::replyTimeoutLimitsOnlyTheFirstByte_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    // The version reply has 25 bytes, so at 30 ms a byte it takes over 700 ms, more than twice the
    // 300 given. The reply of the second row, "OK:05A1" and a line end, takes 9 bytes and over 200
    // ms against 40. Both would be cut short if the time-out covered the whole reply.
    QTest::newRow("version") << Args({"--reply-timeout", "300", "--port", "{sim}", "version"})
                             << QByteArray("TOVIK-23 simulator V1.0\n");
    QTest::newRow("send") << Args({"--reply-timeout", "40", "--port", "{sim}", "send", "--key", "05", "--command", "A1"})
                          << QByteArray("Send Successed!\n");
}

// A panel that drips its reply, a byte every 30 ms: well inside the 50 ms
// quiet gap, so the whole reply is read however short the first wait is.
void TestCli::replyTimeoutLimitsOnlyTheFirstByte()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    CLoggingSimulator panel({QStringLiteral("--byte-gap"), QStringLiteral("30")});
    const CCliRun run = RunCli(arguments, panel.SlavePath());
    // Compared first, so that a failure shows the program's message and not merely a differing
    // exit status.
    QCOMPARE(run.m_strErr, QByteArray());
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, output);
}

// The verifications and reads run side by side, each against a panel of its
// own, so the test takes about one upload and one verification with their
// real pauses.
void TestCli::verifyAndPull()
{
    QTemporaryDir dir;
    const CProject project = TwoCommandProject("VF");
    const QString strProject = dir.filePath(QStringLiteral("room.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, project).Succeeded());
    CProject changed = project;
    // Index 6 is key 07. The space in the command also shows that the table and the messages keep
    // a text of two words together.
    changed.m_keys[6].m_strCommand = "SCR HALT";
    CProject labelled = project;
    // Each command is set to "old" first, so any that pull --into fails to replace shows up in the
    // later comparison.
    for (CKeyRecord& key : labelled.m_keys) {
        key.m_strCommand = "old";
        key.m_strCommand2 = "old";
    }
    // Indexes 21 and 22 are keys 27 and 28, which set baud rates. The 23 questions of a pull do
    // not cover them, so they have to come from the --into file; taking them from the project
    // makes the two sets of upload lines equal.
    labelled.m_keys[21] = project.m_keys[21];
    labelled.m_keys[22] = project.m_keys[22];
    const QString strLabelled = dir.filePath(QStringLiteral("labelled.tvk"));
    QVERIFY(CProjectFile::SaveProject(strLabelled, labelled).Succeeded());

    // This panel starts empty: the upload under test fills it. The panels to be compared or read
    // are loaded by Preload() below, and the silent ones need nothing.
    CLoggingSimulator uploaded;
    CLoggingSimulator differing;
    CLoggingSimulator keyReplyForm({QStringLiteral("--key-reply-form")});
    CLoggingSimulator pulled;
    CLoggingSimulator silent({QStringLiteral("--silent")});
    CLoggingSimulator interrupted({QStringLiteral("--silent")});
    CLoggingSimulator pulledInto;
    CLoggingSimulator silentPull({QStringLiteral("--silent")});
    QVERIFY(Preload(pulledInto.SlavePath(), project.m_keys));
    QVERIFY(Preload(differing.SlavePath(), changed.m_keys));
    QVERIFY(Preload(keyReplyForm.SlavePath(), project.m_keys));
    QVERIFY(Preload(pulled.SlavePath(), project.m_keys));
    const QString strNew = dir.filePath(QStringLiteral("new.tvk"));
    const QString strInto = dir.filePath(QStringLiteral("into.tvk"));

    // From here to the stopped run the programs are only started. They work in parallel while the
    // interrupted run is checked, and their results are read afterwards one by one.
    const auto upload = StartCli(Args({"--port", "{sim}", "upload", "--verify"}) << strProject, uploaded.SlavePath());
    const auto verifyChanged = StartCli(Args({"--port", "{sim}", "verify"}) << strProject, differing.SlavePath());
    const auto verifyJson =
        StartCli(Args({"--port", "{sim}", "verify", "--json", "-"}) << strProject, keyReplyForm.SlavePath());
    const auto pull = StartCli(Args({"--port", "{sim}", "pull", "-o"}) << strNew, pulled.SlavePath());
    const auto pullInto = StartCli(Args({"--port", "{sim}", "pull", "-o"}) << strInto << QStringLiteral("--into")
                                                                           << strLabelled,
                                   pulledInto.SlavePath());
    const QString strNone = dir.filePath(QStringLiteral("none.tvk"));
    const auto pullSilent =
        StartCli(Args({"--reply-timeout", "20", "--port", "{sim}", "pull", "-o"}) << strNone, silentPull.SlavePath());
    const auto verifySilent =
        StartCli(Args({"--reply-timeout", "50", "--port", "{sim}", "verify"}) << strProject, silent.SlavePath());
    // A stop ends the wait for the question in progress at once, as every
    // command's, and asks nothing more.
    const auto stopped = StartCli(Args({"--reply-timeout", "1000", "--port", "{sim}", "verify"}) << strProject,
                                  interrupted.SlavePath());
    QVERIFY(QTest::qWaitFor([&] { return interrupted.ReceivedLines().size() == 1; }, 5000));
    QElapsedTimer sinceStop;
    sinceStop.start();
    ::kill(pid_t(stopped->processId()), SIGINT);
    QVERIFY(Finished(*stopped));
    // The limit leaves room for a slow machine and is still far below what going through all the
    // questions would take.
    QVERIFY2(sinceStop.elapsed() < 3000, qPrintable(QString::number(sinceStop.elapsed())));
    // Status 5 means stopped, as opposed to 1 for a panel that did not answer, although this panel
    // was silent too.
    QCOMPARE(stopped->exitCode(), 5);
    QVERIFY2(stopped->readAllStandardError().contains("SIGINT: line 1/23 was sent; its reply was not awaited"),
             "no stop reported");
    QCOMPARE(interrupted.ReceivedLines(), QList<QByteArray>{"/+2501;"});

    QVERIFY(Finished(*upload));
    const QByteArray uploadOut = upload->readAllStandardOutput();
    QCOMPARE(upload->exitCode(), 0);
    QVERIFY2(uploadOut.startsWith("Upload Success!\n"), uploadOut);
    QVERIFY2(uploadOut.contains("\n23 of 23 commands match.\n"), uploadOut);
    QVERIFY2(uploadOut.contains("not verified"), uploadOut);
    const QList<QByteArray> uploadedLines = uploaded.ReceivedLines();
    // 25 lines of the upload are followed by 23 questions, 48 in all. The entry at index 25 is the
    // first question, number 01, and the last is number 23, the second command of key 21.
    QCOMPARE(uploadedLines.size(), 25 + 23);
    QCOMPARE(uploadedLines.mid(25).first(), QByteArray("/+2501;"));
    QCOMPARE(uploadedLines.last(), QByteArray("/+2523;"));

    QVERIFY(Finished(*verifyChanged));
    QCOMPARE(verifyChanged->exitCode(), 1);
    const QByteArray changedOut = verifyChanged->readAllStandardOutput();
    // The columns are key, command number, project, panel and result. Key 07 has "VF7" in the
    // project and "SCR HALT" on the panel. The multi-line option lets ^ and $ match at each line
    // of the table.
    QVERIFY2(QRegularExpression(QStringLiteral("^07 +07 +VF7 +SCR HALT +differs$"), QRegularExpression::MultilineOption)
                 .match(QString::fromUtf8(changedOut))
                 .hasMatch(),
             changedOut);
    // The second command of key 20 has number 21, so key and number differ in this row; "second"
    // marks it.
    QVERIFY2(QRegularExpression(QStringLiteral("^20 second +21 +VF20b +VF20b +match$"), QRegularExpression::MultilineOption)
                 .match(QString::fromUtf8(changedOut))
                 .hasMatch(),
             changedOut);
    QVERIFY2(changedOut.contains("\n22 of 23 commands match.\n"), changedOut);
    const QByteArray changedErr = verifyChanged->readAllStandardError();
    QVERIFY2(changedErr.contains("key 07: project \"VF7\", panel \"SCR HALT\"\n"), changedErr);

    QVERIFY(Finished(*verifyJson));
    QCOMPARE(verifyJson->exitCode(), 0);
    // With --json - standard output belongs to the object, so the summary for people is looked for
    // on standard error further down.
    const QJsonObject json = QJsonDocument::fromJson(verifyJson->readAllStandardOutput()).object();
    QCOMPARE(json.value(QStringLiteral("command")).toString(), QStringLiteral("verify"));
    QCOMPARE(json.value(QStringLiteral("result")).toString(), QStringLiteral("answered"));
    QCOMPARE(json.value(QStringLiteral("matches")).toInt(), 23);
    QCOMPARE(json.value(QStringLiteral("ok")).toBool(), true);
    const QJsonArray rows = json.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 23);
    // The rows follow the command numbers: index 22 is number 23, the second command of key 21. In
    // this simulator's reply form the number is part of the text, hence "OK:23VF21b".
    QCOMPARE(rows.at(22).toObject().value(QStringLiteral("key")).toString(), QStringLiteral("21"));
    QCOMPARE(rows.at(22).toObject().value(QStringLiteral("second")).toBool(), true);
    const QJsonObject reply = rows.at(22).toObject().value(QStringLiteral("reply")).toObject();
    QCOMPARE(reply.value(QStringLiteral("text")).toString(), QStringLiteral("OK:23VF21b"));
    QCOMPARE(reply.value(QStringLiteral("hex")).toString(), QString::fromLatin1(QByteArray("OK:23VF21b\r\n").toHex()));
    QVERIFY(verifyJson->readAllStandardError().contains("23 of 23 commands match."));

    QVERIFY(Finished(*pull));
    QCOMPARE(pull->exitCode(), 0);
    CProject pulledProject;
    QVERIFY(CProjectFile::LoadProject(strNew, pulledProject).Succeeded());
    const QList<QByteArray> expected = UploadLines(project);
    // Compares step by step what the two projects would send. Steps of keys that set a baud rate
    // are skipped, since a project pulled without --into has no source for them.
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        if (!CPanelKeys::SetsRate(CUploadPlan::Build(project)[size_t(i)].m_strKeyNo))
            QCOMPARE(CUploadPlan::Build(pulledProject)[size_t(i)].m_strEchoBody,
                     CUploadPlan::Build(project)[size_t(i)].m_strEchoBody);
    }
    // The panel gives back commands and not labels, so a new project has none; with --into the
    // labels of the given file are kept, as checked below.
    QVERIFY(pulledProject.m_keys[0].m_strLabel.isEmpty());
    QVERIFY(Finished(*pullInto));
    QCOMPARE(pullInto->exitCode(), 0);
    CProject intoProject;
    QVERIFY(CProjectFile::LoadProject(strInto, intoProject).Succeeded());
    // With --into even the baud rate lines agree, so here the whole upload can be compared and no
    // step is left out.
    QCOMPARE(UploadLines(intoProject), expected);
    QCOMPARE(intoProject.m_keys[0].m_strLabel, labelled.m_keys[0].m_strLabel);

    QVERIFY(Finished(*verifySilent));
    QCOMPARE(verifySilent->exitCode(), 1);
    const QByteArray silentOut = verifySilent->readAllStandardOutput();
    // One for each question: a silent panel does not end the verification early, and the table
    // still lists all 23 commands.
    QCOMPARE(silentOut.count("no reply"), 23);
    QVERIFY2(silentOut.contains("\n0 of 23 commands match.\n"), silentOut);
    const QByteArray silentErr = verifySilent->readAllStandardError();
    QVERIFY2(silentErr.contains("key 01: project \"VF1\", panel \"no reply\"\n"), silentErr);
    QVERIFY2(silentErr.contains("No reply from"), silentErr);
    // Nothing is written from a panel that did not answer.
    QVERIFY(Finished(*pullSilent));
    QCOMPARE(pullSilent->exitCode(), 1);
    QVERIFY(!QFile::exists(strNone));
}

// Panels whose replies come split, with a zero byte, or naming another
// key: pull writes exactly what the panel holds, or nothing (exit 1, each
// key not read named with why), and verify never calls such a reply a match
// or a difference. The panels run side by side: each read takes 23 pauses.
void TestCli::pullIsWholeOrNothing()
{
    // One kind of panel and what pull is expected to say about it. The same text decides for
    // verify whether the panel was readable.
    struct Case
    {
        QStringList panel;
        QByteArray strNamed; // what pull says of key 05; empty: it writes
    };
    // The first panel splits its replies but sends them complete, so pull must succeed. The second
    // puts a zero byte into them, and the third gives a wrong number in the reply for key 05. The
    // last two must leave no file behind.
    const QList<Case> cases{
        {Args({"--instant", "--burst-gap", "80"}), {}},
        {Args({"--instant", "--zero-byte"}), "key 05: the reply could not be read: the reply holds bytes"},
        {Args({"--instant", "--key-reply-form", "--misnumbered-key", "5"}),
         "key 05: the reply could not be read: the reply does not answer number 05"},
    };
    QTemporaryDir dir;
    const CProject project = TwoCommandProject("PW");
    const QString strProject = dir.filePath(QStringLiteral("room.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, project).Succeeded());
    std::vector<std::unique_ptr<CLoggingSimulator>> panels;
    std::vector<std::unique_ptr<QProcess>> pulls;
    std::vector<std::unique_ptr<QProcess>> verifies;
    for (int i = 0; i < cases.size(); ++i) {
        // Two panels for each case, one for pull and one for verify, because both programs run at
        // the same time and a port serves one of them.
        for (int nPanel = 0; nPanel < 2; ++nPanel) {
            panels.push_back(std::make_unique<CLoggingSimulator>(cases.at(i).panel));
            // Store() and not Preload(): the odd replies would fail the judgement of a normal
            // upload, although the panel keeps the commands.
            QVERIFY(Store(panels.back()->SlavePath(), project.m_keys));
        }
        const QString strOut = dir.filePath(QStringLiteral("pulled%1.tvk").arg(i));
        // The two newest panels belong to this case: the last but one goes to pull and the last to
        // verify. In the second case these are indexes 2 and 3.
        pulls.push_back(StartCli(Args({"--port", "{sim}", "pull", "-o"}) << strOut, panels[panels.size() - 2]->SlavePath()));
        verifies.push_back(StartCli(Args({"--port", "{sim}", "verify", "--json", "-"}) << strProject,
                                    panels.back()->SlavePath()));
    }
    for (size_t i = 0; i < pulls.size(); ++i) {
        QVERIFY(Finished(*pulls[i]));
        const QByteArray strErr = pulls[i]->readAllStandardError();
        const QString strOut = dir.filePath(QStringLiteral("pulled%1.tvk").arg(i));
        // An empty text marks the case that is expected to succeed, where the file must hold both
        // commands of each key exactly as they were stored.
        if (cases.at(qsizetype(i)).strNamed.isEmpty()) {
            QCOMPARE(pulls[i]->exitCode(), 0);
            CProject pulled;
            QVERIFY(CProjectFile::LoadProject(strOut, pulled).Succeeded());
            for (size_t nKey = 0; nKey < pulled.m_keys.size(); ++nKey) {
                // Keys that set a baud rate have no command for pull to read back.
                if (CPanelKeys::SetsRate(pulled.m_keys[nKey].m_strKeyNo))
                    continue;
                QCOMPARE(pulled.m_keys[nKey].m_strCommand, project.m_keys[nKey].m_strCommand);
                QCOMPARE(pulled.m_keys[nKey].m_strCommand2, project.m_keys[nKey].m_strCommand2);
            }
        } else {
            QCOMPARE(pulls[i]->exitCode(), 1);
            QVERIFY2(strErr.contains(cases.at(qsizetype(i)).strNamed), strErr);
            // The message and the absence of the file are both checked, so a half-written project
            // cannot go unnoticed.
            QVERIFY2(strErr.contains("nothing was written"), strErr);
            QVERIFY(!QFile::exists(strOut));
        }
    }
    for (size_t i = 0; i < verifies.size(); ++i) {
        QVERIFY(Finished(*verifies[i]));
        const bool bWhole = cases.at(qsizetype(i)).strNamed.isEmpty();
        QCOMPARE(verifies[i]->exitCode(), bWhole ? 0 : 1);
        const QJsonArray rows =
            QJsonDocument::fromJson(verifies[i]->readAllStandardOutput()).object().value(QStringLiteral("rows")).toArray();
        // An unreadable reply still takes its row, so the number of rows is the same for the three
        // panels and index 4 is key 05 throughout.
        QCOMPARE(rows.size(), CPanelVerify::kQueryCount);
        const QJsonObject key05 = rows.at(4).toObject();
        // A reply that cannot be read must not count as a difference: the result is "unreadable",
        // the reason is given, and "panel" is null so that no doubtful text is passed on as the
        // panel's command. The exit status is 1 all the same.
        QCOMPARE(key05.value(QStringLiteral("result")).toString(), bWhole ? QStringLiteral("match") : QStringLiteral("unreadable"));
        QVERIFY(bWhole || !key05.value(QStringLiteral("reason")).toString().isEmpty());
        QVERIFY(bWhole || key05.value(QStringLiteral("panel")).isNull());
    }
}

void TestCli::controlBytesFromThePanelAreShown_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("shown");

    // The escaped form of the version text that the test gives its simulator. The doubled
    // backslashes make these visible characters and not control bytes.
    const QByteArray strShown("\\x1B]0;owned\\x07V1\\x1B[2J\\x7F");
    QTest::newRow("version") << Args({"--port", "{sim}", "version"}) << strShown;
    QTest::newRow("version, traced") << Args({"--trace", "--port", "{sim}", "version"}) << strShown;
    QTest::newRow("query of key 27") << Args({"--port", "{sim}", "query", "--key", "27"}) << strShown;
}

// ESC ] 0; ... BEL retitles a terminal and ESC [2J clears it: shown, not
// obeyed, on standard output and in the trace.
void TestCli::controlBytesFromThePanelAreShown()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, shown);
    // A hex escape in C++ takes in as many hex digits as follow. The bytes after these escapes are
    // "]", "V", "[" and the end of the text, so each escape ends where it should; a letter from A
    // to F there would change the byte.
    CLoggingSimulator panel({QStringLiteral("--version-text"), QStringLiteral("\x1b]0;owned\x07V1\x1b[2J\x7f")});
    const CCliRun run = RunCli(arguments, panel.SlavePath());
    QCOMPARE(run.m_nExitCode, 0);
    // Only the start is compared, because the line end follows the text.
    QVERIFY2(run.m_strOut.startsWith(shown), run.m_strOut);
    // The traced row writes the reply to standard error as well, so both channels are searched for
    // control bytes.
    for (const QByteArray& output : {run.m_strOut, run.m_strErr}) {
        for (const char ch : output) {
            // char may be signed, and then a byte such as 0xBF would be -65 and fail the
            // comparison with the space, though it is not a control character.
            const auto uch = static_cast<unsigned char>(ch);
            QVERIFY2(uch == '\n' || uch == '\r' || (uch >= ' ' && uch != 0x7F), output);
        }
    }
}

// Provides a QCoreApplication, which the waits and QProcess need, without asking for a display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
