/*
 * Runs delva-cli's upload command against a simulated panel and checks the exit code, both output
 * streams and the lines the panel logged. Project files come from fixtures or are written into one
 * temporary directory that the tests share. The simulator has to exist before the command line is
 * built, because its device path is known only then. The failing cases are table rows that go
 * through one test body, while the complete upload, the panel that falls silent midway and the
 * blocked write have tests of their own.
 */
#include "CliProjects.h"
#include "CliRun.h"
#include "LoggingSimulator.h"
#include "ProjectFile.h"
#include "StoppedOutput.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Projects = CCliProjects;

// Stands for the simulator's device in the argument tables.
const QString kSimPort = QStringLiteral("{sim}");
// Handed to --reply-timeout so that a silent panel costs little time. The traced silent row
// expects "within 300 ms" in the output, so the two must be changed together.
const QString kShortReplyTimeout = QStringLiteral("300");

CCliRun RunCli(const QStringList& arguments, const QByteArray& input = {})
{
    return CCliRun::Run(arguments, input);
}

} // namespace

// delva-cli's upload of a project file to the simulated panel.
class TestCliUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadIsAcknowledged();
    void uploadEndsAtTheFirstSilentLine();
    void uploadFailures_data();
    void uploadFailures();
    void uploadWithAFailedWrite();

private:
    QTemporaryDir m_dir;
};

// The one complete upload: every line as the listing gives it, in its
// order, each acknowledged as it went.
void TestCliUpload::uploadIsAcknowledged()
{
    const QString strProject = m_dir.filePath(QStringLiteral("upload.tvk"));
    // The project text goes in on standard input, which the "-" argument selects, and the imported
    // file is what both the upload and the later listing read.
    QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strProject, Projects::EditedProjectText()).m_nExitCode, 0);
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port"}) << simulator.SlavePath() << QStringLiteral("upload") << strProject);
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("Upload Success!\n"));
    const QList<QByteArray> listed = Projects::ListedLines(RunCli({QStringLiteral("lines"), strProject}).m_strOut);
    QCOMPARE(listed.size(), 25);
    QCOMPARE(simulator.ReceivedLines(), listed);
    const QList<QByteArray> progress = run.m_strErr.trimmed().split('\n');
    QCOMPARE(progress.size(), 25);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(progress.at(i), "line " + QByteArray::number(i + 1) + "/25 " + listed.at(i) + " acknowledged");
}

// A panel that stops answering after the 23 key lines: the rate line of key
// 27 is the first without a reply, and nothing follows it.
void TestCliUpload::uploadEndsAtTheFirstSilentLine()
{
    CLoggingSimulator simulator({QStringLiteral("--stop-after"), QStringLiteral("23")});
    const CCliRun run = RunCli(Args({"--reply-timeout"}) << kShortReplyTimeout << QStringLiteral("--port")
                                                         << simulator.SlavePath() << QStringLiteral("upload")
                                                         << Projects::Fixture("default.tvk"));
    QCOMPARE(run.m_nExitCode, 1);
    QVERIFY(run.m_strOut.isEmpty());
    QVERIFY2(run.m_strErr.contains("line 23/25 /*+23; acknowledged\n"
                                   "line 24/25 /+2702; no reply\n"),
             run.m_strErr);
    QVERIFY2(run.m_strErr.endsWith("Upload Error！ line 24/25 /+2702; no reply\nNo reply from "
                                   + simulator.SlavePath().toUtf8()
                                   + ".\nSee \"When the panel does not answer\" in delva-cli(1) or the README.\n"),
             run.m_strErr);
    // The panel logs the unanswered line too, so 23 acknowledged lines and one silent one make 24.
    // A count of 25 would mean that the upload went on after the silence.
    QCOMPARE(simulator.ReceivedLines().size(), 24);
}

// Each row names the simulator's options, the command line, the exit code, a piece of stderr and
// the number of lines that reached the panel. The codes tell the stages apart: 2 for a missing
// port or file argument, 3 for a port that does not open, 4 for a project that is refused, 1 for a
// failed exchange. Only the last kind has sent a line.
void TestCliUpload::uploadFailures_data()
{
    QTest::addColumn<QStringList>("panel");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("linesSent");

    const QString strDefault = Projects::Fixture("default.tvk");
    const QStringList healthy;
    const QStringList wrongEcho{QStringLiteral("--wrong-echo")};
    const QStringList onSimulator{QStringLiteral("--port"), kSimPort, QStringLiteral("upload")};
    const QStringList uploadDefault = onSimulator + QStringList{strDefault};
    QTest::newRow("wrong echo") << wrongEcho << uploadDefault << 1
                                << QByteArray("Upload Error！ line 1/25 /1+01; echo differs (reply OK:01~\\r\\n)\n")
                                << 1;
    QTest::newRow("wrong echo, traced")
        << wrongEcho << QStringList{QStringLiteral("--trace")} + uploadDefault << 1
        << QByteArray(" read  OK:01~\\r\\n (8 bytes)\n") << 1;
    QTest::newRow("silent panel") << QStringList{QStringLiteral("--silent")} << uploadDefault << 1
                                  << QByteArray("Upload Error！ line 1/25 /1+01; no reply\n") << 1;
    QTest::newRow("silent panel, traced")
        << QStringList{QStringLiteral("--silent")} << QStringList{QStringLiteral("--trace")} + uploadDefault << 1
        << QByteArray(" quiet no reply within 300 ms\n") << 1;
    QTest::newRow("damaged file") << healthy << onSimulator + QStringList{Projects::Fixture("reject-class-name-case.tvk")} << 4
                                  << QByteArray("The project file holds an unexpected class. Nothing was loaded.\n")
                                  << 0;
    QTest::newRow("missing file") << healthy << onSimulator + QStringList{Projects::Fixture("no-such.tvk")} << 4
                                  << QByteArray("Cannot open the project file.\n") << 0;
    QTest::newRow("missing port") << healthy
                                  << Args({"--port", "/dev/no-such-panel", "upload"}) + QStringList{strDefault} << 3
                                  << QByteArray("Open Com Failed!\n") << 0;
    QTest::newRow("no port") << healthy << Args({"upload"}) + QStringList{strDefault} << 2
                             << QByteArray("Please Choosed Com Opend") << 0;
    QTest::newRow("no file") << healthy << onSimulator << 2 << QByteArray("FILE.tvk is required") << 0;
    // Loaded from a file, a ";" would split key 07's line and send the rest
    // as a line of its own: nothing at all goes out.
    CProject split;
    // Index 6 is key 07. Sent as it stands, the command would reach the panel as a line ending in
    // "PWR;" followed by "/1+06EV;", a complete line addressed to key 06.
    split.m_keys[6].m_strCommand = "PWR;/1+06EV";
    const QString strSplit = m_dir.filePath(QStringLiteral("split.tvk"));
    QVERIFY(CProjectFile::SaveProject(strSplit, split).Succeeded());
    QTest::newRow("line end in a command")
        << healthy << onSimulator + QStringList{strSplit} << 4
        << QByteArray("Key 07's command holds \";\", which ends a line on the panel. Nothing was sent.\n") << 0;
}

void TestCliUpload::uploadFailures()
{
    QFETCH(QStringList, panel);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(int, linesSent);
    CLoggingSimulator simulator(panel);
    // The table is built before a simulator runs, so its rows carry the placeholder, which is
    // exchanged here for the real device path. Rows without the placeholder pass through
    // unchanged.
    arguments.replaceInStrings(kSimPort, simulator.SlavePath());
    // The timeout option goes in front of the row's arguments because those contain the upload
    // command and its file.
    const CCliRun run = RunCli(QStringList{QStringLiteral("--reply-timeout"), kShortReplyTimeout} + arguments);
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    QVERIFY(run.m_strOut.isEmpty());
    QCOMPARE(simulator.ReceivedLines().size(), linesSent);
}

// With the device's output stopped, the very first line cannot leave. The stopped state has to
// last for the whole run, so the object is a named local. Stderr is compared in full, which also
// proves that no second line was tried after the failed one.
void TestCliUpload::uploadWithAFailedWrite()
{
    CLoggingSimulator simulator;
    CStoppedOutput stopped(simulator.SlavePath());
    const CCliRun run = RunCli(Args({"--port"}) << simulator.SlavePath() << QStringLiteral("upload")
                                                << Projects::Fixture("default.tvk"));
    QCOMPARE(run.m_nExitCode, 1);
    QCOMPARE(run.m_strErr, QByteArray("Data Send Failed!\n"
                                      "line 1/25 /1+01; write failed\n"
                                      "Upload Error！ line 1/25 /1+01; write failed\n"));
}

QTEST_GUILESS_MAIN(TestCliUpload)
#include "tst_cli_upload.moc"
