/*
 * Runs the delva-cli program as a child process against simulated panels and checks its site
 * upload, check and verify commands from the outside. A test starts its simulators, writes a site
 * file that names their ports and projects, runs the program, then compares the exit code, the
 * summary table, the JSON and the lines the panels logged. The project files are saved once,
 * before the first test, into a temporary folder that the tests share, so a site file can name
 * them relative to itself. Tests that need two runs at once, a signal or a lowered resource limit
 * drive a QProcess themselves; the others go through CCliRun.
 */
#include "BackgroundSimulator.h"
#include "CliProjects.h"
#include "CliRun.h"
#include "LoggingSimulator.h"
#include "OpenFiles.h"
#include "ProjectFile.h"
#include "UploadFixtures.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "UploadPlan.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The longest a child may take to end. A full upload keeps its real pauses between 25 lines, so
// this has to stay well above one upload's time.
constexpr auto kUploadLimit = 90s;
// Two lines received show that an upload is under way, while 23 of its 25 are still to come, so
// the interrupt cannot arrive after the end.
constexpr auto kLinesBeforeInterrupt = 2;
// Milliseconds, kept as text because it goes straight onto the command line. The trace check for
// "no reply within 300 ms" spells the number out again, so the two change together.
const QString kShortReplyTimeout = QStringLiteral("300");


// One section of a site file, as WriteSite puts it out. The values are written as they stand, with
// no quoting or checking, which lets a test write a faulty file.
struct SitePanel
{
    // Borrowed, not owned: the characters must live until WriteSite has returned. Literals do;
    // names built at run time need a holder.
    const char* pszName;
    QString strPort;
    // May be absolute or relative; a relative one is looked up beside the site file, which is the
    // shared temporary folder for files written here.
    QString strProject;
};

QString WriteSite(const QTemporaryDir& dir, const char* pszFile, const QList<SitePanel>& panels,
                  const QByteArray& extra = {})
{
    const QString strPath = dir.filePath(QString::fromUtf8(pszFile));
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const SitePanel& panel : panels) {
        file.write("[" + QByteArray(panel.pszName) + "]\nport = " + panel.strPort.toUtf8() + "\nproject = "
                   + panel.strProject.toUtf8() + "\n\n");
    }
    file.write(extra);
    return strPath;
}

// Returns without waiting, so that several runs can overlap or be interrupted. The caller must
// keep the pointer until the run has ended, since destroying a running QProcess kills the child.
std::unique_ptr<QProcess> StartCli(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(DELVA_CLI_PATH), arguments);
    // Gives the child an end of file on standard input, so a read from it cannot hang the test.
    process->closeWriteChannel();
    return process;
}

// True only if the child ended in time and by itself; after a crash or a signal's kill the exit
// code would mean nothing. Call it once for a process, because waitForFinished also returns false
// for one that is already known to have ended.
bool Finish(QProcess& process)
{
    return process.waitForFinished(int(std::chrono::milliseconds(kUploadLimit).count()))
        && process.exitStatus() == QProcess::NormalExit;
}

// The summary row of a panel: its name, port, result and detail in columns.
bool HasRow(const QByteArray& table, const QString& strPanel, const QString& strResult, const QString& strDetail)
{
    // The port column must begin with a slash, so a row with a relative port needs a pattern of
    // its own. The name and detail are escaped, as they hold characters such as "+", "(" and "\";
    // the result is a plain word and goes in as it is. All three are filled in by one arg call, so
    // a "%1" inside a value is not replaced in turn. The multiline option ties ^ and $ to a single
    // row.
    const QRegularExpression row(QStringLiteral("^%1 +/\\S+ +%2 +%3$")
                                     .arg(QRegularExpression::escape(strPanel), strResult,
                                          QRegularExpression::escape(strDetail)),
                                 QRegularExpression::MultilineOption);
    return row.match(QString::fromUtf8(table)).hasMatch();
}

// Puts a project into a simulated panel at once, as if it had been uploaded
// before the test.
bool Preload(const QString& strSlave, const CProject& project)
{
    CSerialPort port;
    if (!port.Open(strSlave))
        return false;
    // The pause belongs to the class, not to this port, so it is saved and put back; otherwise
    // later uploads in this process would run without pauses. The child programs have their own
    // copy and are not affected.
    const auto usualPause = CPanelUpload::Pause();
    CPanelUpload::SetPause(0ms);
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, project.m_keys);
    CPanelUpload::SetPause(usualPause);
    // An acknowledged line alone is not enough: it must also be the plan's last one, or the panel
    // would hold only part of the project.
    return last.IsAcknowledged() && last.m_nLine == CUploadPlan::kStepCount;
}

} // namespace

// delva-cli's site commands against several simulated panels.
class TestCliSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the others, and the tests then follow in the order declared
    // here. A slot whose name ends in _data is not a test but supplies the rows for the one it is
    // named after.
    void initTestCase();
    void uploadsTwoSites();
    void nothingIsSentWhenTheSiteCannotBeUsed_data();
    void nothingIsSentWhenTheSiteCannotBeUsed();
    void oneDeviceIsRefusedByAnyName_data();
    void oneDeviceIsRefusedByAnyName();
    void checkAsksEveryPanel();
    void verifyComparesEveryPanel();
    void siteFileThroughAPipe();
    void relativePortIsBesideTheSiteFile();
    void interruptStopsEveryPanelAndReports();
    void resultsFileIsCheckedBeforeAnyPort_data();
    void resultsFileIsCheckedBeforeAnyPort();
    void resultsFileOnAFullDiskKeepsTheEarlierOne();
    void portFailureSaysWhy();
    void controlBytesFromAPanelAreShown();
    void hundredsOfPanelsUnderTheUsualFileLimit();

private:
    // Shared by all the tests and removed with the object. Each test gives its site and result
    // files names of their own, so that one does not read what another has left.
    QTemporaryDir m_dir;
    // Absolute paths, for the places where a name relative to the site file is not wanted. The
    // bare names classroom.tvk and hall.tvk mean the same two files.
    QString m_strClassroom;
    QString m_strHall;
};

void TestCliSite::initTestCase()
{
    m_strClassroom = m_dir.filePath(QStringLiteral("classroom.tvk"));
    m_strHall = m_dir.filePath(QStringLiteral("hall.tvk"));
    QVERIFY(CProjectFile::SaveProject(m_strClassroom, CUploadFixtures::NumberedProject("CLS")).Succeeded());
    QVERIFY(CProjectFile::SaveProject(m_strHall, CUploadFixtures::NumberedProject("HALL")).Succeeded());
    // An ordinary project except for one command. Index 6 is key 07, the number the expected
    // message shows, and the ";" would end the panel's line in the middle of the command.
    CProject split = CUploadFixtures::NumberedProject("S");
    split.m_keys[6].m_strCommand = "PWR;ON";
    QVERIFY(CProjectFile::SaveProject(m_dir.filePath(QStringLiteral("split.tvk")), split).Succeeded());
}

// With the real pauses: a site with failing panels and a healthy one run at
// the same time, so the whole test takes one upload's time.
void TestCliSite::uploadsTwoSites()
{
    CLoggingSimulator roomA;
    CLoggingSimulator roomB({QStringLiteral("--silent")});
    CLoggingSimulator roomC({QStringLiteral("--wrong-echo")});
    CLoggingSimulator hall;
    CLoggingSimulator good1;
    CLoggingSimulator good2;
    // Three panels name their project relative to the site file and the fourth by its absolute
    // path, so one run covers both forms.
    const QString strMixed = WriteSite(m_dir, "mixed.site",
                                       {{"room-a", roomA.SlavePath(), QStringLiteral("classroom.tvk")},
                                        {"room-b", roomB.SlavePath(), QStringLiteral("classroom.tvk")},
                                        {"room-c", roomC.SlavePath(), QStringLiteral("classroom.tvk")},
                                        {"hall", hall.SlavePath(), m_strHall}});
    const QString strGood = WriteSite(m_dir, "good.site",
                                      {{"good-1", good1.SlavePath(), QStringLiteral("hall.tvk")},
                                       {"good-2", good2.SlavePath(), QStringLiteral("hall.tvk")}});
    const QString strJson = m_dir.filePath(QStringLiteral("mixed.json"));
    // Both children are started before either is waited for. That is what makes the two sites
    // overlap; waiting here first would run them one after the other and double the time.
    const auto mixed = StartCli(Args({"--trace", "--reply-timeout"})
                                << kShortReplyTimeout << QStringLiteral("site") << QStringLiteral("upload") << strMixed
                                << QStringLiteral("--json") << strJson);
    const auto good = StartCli(Args({"site", "upload"}) << strGood);
    QVERIFY(Finish(*mixed));
    QVERIFY(Finish(*good));

    const QByteArray mixedOut = mixed->readAllStandardOutput();
    const QByteArray mixedErr = mixed->readAllStandardError();
    // Two panels finished their uploads, yet the code is 1: one failed panel is enough to fail the
    // site.
    QCOMPARE(mixed->exitCode(), 1);
    // The healthy panels must get their whole plan, in order and with nothing added, although two
    // neighbours failed at the first line.
    QCOMPARE(roomA.ReceivedLines(), CUploadFixtures::PlannedLines(CUploadFixtures::NumberedProject("CLS")));
    QCOMPARE(hall.ReceivedLines(), CUploadFixtures::PlannedLines(CUploadFixtures::NumberedProject("HALL")));
    QCOMPARE(roomB.ReceivedLines(), QList<QByteArray>{"/1+01CLS1;"});
    QCOMPARE(roomC.ReceivedLines(), QList<QByteArray>{"/1+01CLS1;"});
    QVERIFY2(mixedOut.startsWith("panel "), mixedOut);
    QVERIFY2(HasRow(mixedOut, QStringLiteral("room-a"), QStringLiteral("ok"), QStringLiteral("Upload Success!")), mixedOut);
    QVERIFY2(HasRow(mixedOut, QStringLiteral("room-b"), QStringLiteral("failed"),
                    QStringLiteral("line 1/25 /1+01CLS1; no reply")),
             mixedOut);
    // The faulty reply appears with its line end written out as backslash sequences, so it stays
    // on one row. The doubled backslashes here stand for single ones in the output.
    QVERIFY2(HasRow(mixedOut, QStringLiteral("room-c"), QStringLiteral("failed"),
                    QStringLiteral("line 1/25 /1+01CLS1; echo differs (reply OK:01CLS1~\\r\\n)")),
             mixedOut);
    QVERIFY2(HasRow(mixedOut, QStringLiteral("hall"), QStringLiteral("ok"), QStringLiteral("Upload Success!")), mixedOut);
    QVERIFY2(mixedOut.endsWith("\n2 of 4 panels acknowledged all 25 lines.\n"), mixedOut);
    // Every trace line names its panel.
    QVERIFY2(mixedErr.contains(" room-b port  " + roomB.SlavePath().toUtf8() + "\n"), mixedErr);
    QVERIFY2(mixedErr.contains(" room-b sent  /1+01CLS1;\n"), mixedErr);
    QVERIFY2(mixedErr.contains(" room-b quiet no reply within 300 ms\n"), mixedErr);
    // Ten characters of text and the two of the line end make the 12 bytes; the count is of what
    // came over the line, not of the longer escaped form.
    QVERIFY2(mixedErr.contains(" hall read  OK:01HALL1\\r\\n (12 bytes)\n"), mixedErr);

    QFile jsonFile(strJson);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonArray results = QJsonDocument::fromJson(jsonFile.readAll()).object().value(QStringLiteral("panels")).toArray();
    QCOMPARE(results.size(), 4);
    // The JSON keeps the order of the site file, so index 1 is room-b and index 3 is hall,
    // whichever finished first.
    const QJsonObject roomBResult = results.at(1).toObject();
    QCOMPARE(roomBResult.value(QStringLiteral("name")).toString(), QStringLiteral("room-b"));
    QCOMPARE(roomBResult.value(QStringLiteral("port")).toObject().value(QStringLiteral("name")).toString(), roomB.SlavePath());
    QCOMPARE(roomBResult.value(QStringLiteral("ok")), QJsonValue(false));
    QCOMPARE(roomBResult.value(QStringLiteral("detail")).toString(), QStringLiteral("line 1/25 /1+01CLS1; no reply"));
    QCOMPARE(results.at(3).toObject().value(QStringLiteral("ok")), QJsonValue(true));

    const QByteArray goodOut = good->readAllStandardOutput();
    const QByteArray goodErr = good->readAllStandardError();
    QCOMPARE(good->exitCode(), 0);
    QVERIFY2(goodOut.endsWith("\n2 of 2 panels acknowledged all 25 lines.\n"), goodOut);
    // Not a terminal: a line per event.
    QVERIFY2(goodErr.contains("good-2: line 24/25 /+2702; acknowledged\n"), goodErr);
    QVERIFY2(goodErr.contains("good-1: line 25/25 /+2812; acknowledged - Upload Success!\n"), goodErr);
    QCOMPARE(good1.ReceivedLines(), CUploadFixtures::PlannedLines(CUploadFixtures::NumberedProject("HALL")));
    QCOMPARE(good2.ReceivedLines(), CUploadFixtures::PlannedLines(CUploadFixtures::NumberedProject("HALL")));
}

// Each row makes a site unusable in one way: through its second project, through text added after
// the two panels, or through the options. The expected code is 4 when a file is at fault and 2
// when the command line is.
void TestCliSite::nothingIsSentWhenTheSiteCannotBeUsed_data()
{
    QTest::addColumn<QString>("secondProject");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("exitCode");

    const QString strGood = QStringLiteral("classroom.tvk");
    QTest::newRow("unknown key") << strGood << QByteArray("[c]\nport = /dev/c\nprot = c.tvk\n") << QStringList()
                                 << QByteArray("Line 11 of the site file: unknown key prot") << 4;
    // The rows are built before any simulator exists, so {a} stands in the text until the test
    // fills in the first panel's real port.
    QTest::newRow("same port twice") << strGood << QByteArray("[c]\nport = {a}\n") << QStringList()
                                     << QByteArray("Line 10 of the site file: [c] is on the port") << 4;
    QTest::newRow("damaged project") << CCliProjects::Fixture("reject-class-name-case.tvk") << QByteArray()
                                     << QStringList()
                                     << QByteArray("\n(the project of [b], line 5 of the site file; nothing was sent)\n") << 4;
    QTest::newRow("command holding ';'") << QStringLiteral("split.tvk") << QByteArray() << QStringList()
                                         << QByteArray("Key 07's command holds \";\", which ends a line on the panel.") << 4;
    // The name holds the very marks that QString::arg replaces. It must come out as [c%1], not
    // with some other part of the message put in its place.
    QTest::newRow("%1 in a panel's name") << strGood << QByteArray("[c%1]\nport = /dev/c%2\nproject = no-such.tvk\n")
                                          << QStringList()
                                          << QByteArray("\n(the project of [c%1], line 9 of the site file; nothing was sent)\n") << 4;
    QTest::newRow("missing project") << QStringLiteral("no-such.tvk") << QByteArray() << QStringList()
                                     << QByteArray("Cannot open the project file.") << 4;
    // The panel a exists and z does not. One unknown name refuses the whole command, rather than
    // uploading to the part that was found.
    QTest::newRow("unknown panel") << strGood << QByteArray() << Args({"--only", "a,z"})
                                   << QByteArray("the site file has no panel [z]") << 2;
    QTest::newRow("no jobs") << strGood << QByteArray() << Args({"--jobs", "0"})
                             << QByteArray("--jobs takes a number from 1 to") << 2;
    QTest::newRow("global port") << strGood << QByteArray() << Args({"--port", "/dev/x"})
                                 << QByteArray("leave out --port") << 2;
    // The zero byte is appended by itself because a QByteArray made from a literal stops at the
    // first one. The message must show the value past that byte too, as \x00 followed by .txt.
    QTest::newRow("zero byte in a value")
        << strGood << QByteArray("[c]\nport = /dev/c\nproject = c.tvk").append('\0').append(".txt\n")
        << QStringList()
        << QByteArray("Line 11 of the site file: a zero byte in project = c.tvk\\x00.txt") << 4;
    QTest::newRow("control bytes in a line") << strGood << QByteArray("[c]\nport\x1b[2J\n") << QStringList()
                                             << QByteArray("not understood: port\\x1B[2J") << 4;
    QTest::newRow("one device server, two spellings")
        << strGood << QByteArray("[c]\nport = tcp://127.0.0.1:4001\nproject = c.tvk\n"
                                 "[d]\nport = TCP://localhost:4001/\nproject = c.tvk\n")
        << QStringList()
        << QByteArray("Line 13 of the site file: [d] is on the port TCP://localhost:4001/ and [c] on the port "
                      "tcp://127.0.0.1:4001 (line 10)")
        << 4;
    // Here only the case of the scheme and the last number, 01 for 1, differ, so comparing the
    // address as text would miss the match.
    QTest::newRow("one device server, a number spelt long")
        << strGood << QByteArray("[c]\nport = rfc2217://127.0.0.1:4001\nproject = c.tvk\n"
                                 "[d]\nport = RFC2217://127.0.0.01:4001\nproject = c.tvk\n")
        << QStringList() << QByteArray("Line 13 of the site file: [d] is on the port RFC2217://127.0.0.01:4001") << 4;
}

void TestCliSite::nothingIsSentWhenTheSiteCannotBeUsed()
{
    QFETCH(QString, secondProject);
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    QFETCH(int, exitCode);
    CLoggingSimulator panelA;
    CLoggingSimulator panelB;
    // Panels a and b are both healthy and reachable, so a program that started before it had read
    // and checked everything would leave lines in their logs. The replace changes only this test's
    // fetched copy of the row.
    const QString strSite = WriteSite(m_dir, "faulty.site",
                                      {{"a", panelA.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"b", panelB.SlavePath(), secondProject}},
                                      extra.replace("{a}", panelA.SlavePath().toUtf8()));
    const CCliRun run = CCliRun::Run(Args({"site", "upload"}) + options + QStringList{strSite});
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    // A refused site has no results, so even the table's heading must not appear; the reason goes
    // to standard error alone.
    QVERIFY(run.m_strOut.isEmpty());
    QVERIFY(panelA.ReceivedLines().isEmpty());
    QVERIFY(panelB.ReceivedLines().isEmpty());
}

void TestCliSite::oneDeviceIsRefusedByAnyName_data()
{
    // {link} and {a} in these rows are filled in by the test, since neither path is known yet.
    QTest::addColumn<QString>("portC");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("a link to a's device") << QStringLiteral("{link}")
                                          << QByteArray("Line 10 of the site file: [c] is on the port {link} and [a] on "
                                                        "the port {a} (line 2); both reach {a}\n");
    // The same link as in the row above, named relative to the site file. It is resolved for the
    // comparison, but the message repeats it as written.
    QTest::newRow("a link beside the site file") << QStringLiteral("panel-a-link")
                                                 << QByteArray("Line 10 of the site file: [c] is on the port panel-a-link "
                                                               "and [a] on the port {a} (line 2); both reach {a}\n");
    // The name com1 reaches the first panel through the DELVA_COM1 variable, which the test sets
    // for the child.
    QTest::newRow("com1, which is a's device")
        << QStringLiteral("com1")
        << QByteArray("Line 10 of the site file: [c] is on the port com1 and [a] on the port {a} (line 2); both reach {a}\n");
}

// Two names for one device would let two panels' uploads mix on one line.
void TestCliSite::oneDeviceIsRefusedByAnyName()
{
    QFETCH(QString, portC);
    QFETCH(QByteArray, message);
    CLoggingSimulator panelA;
    CLoggingSimulator panelB;
    const QString strLink = m_dir.filePath(QStringLiteral("panel-a-link"));
    // The test runs once for each row in the same folder, and QFile::link fails if the name is
    // already taken.
    QFile::remove(strLink);
    QVERIFY(QFile::link(panelA.SlavePath(), strLink));
    // Used for the site text and for the expected message alike, so both hold the same real paths.
    // It takes its text by value, which leaves the fetched message unchanged.
    const auto fill = [&](QByteArray text) {
        return text.replace("{link}", strLink.toUtf8()).replace("{a}", panelA.SlavePath().toUtf8());
    };
    const QString strSite = WriteSite(m_dir, "one-device.site",
                                      {{"a", panelA.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"b", panelB.SlavePath(), QStringLiteral("classroom.tvk")}},
                                      fill("[c]\nport = " + portC.toUtf8() + "\nproject = hall.tvk\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the environment that only the child gets, so other tests do not see it.
    // It is set for all three rows, but matters only to the one that names com1.
    environment.insert(QStringLiteral("DELVA_COM1"), panelA.SlavePath());
    const CCliRun run = CCliRun::Run(Args({"site", "upload"}) << strSite, {}, {}, environment);
    QCOMPARE(run.m_nExitCode, 4);
    QVERIFY2(run.m_strErr.startsWith(fill(message)), run.m_strErr);
    QVERIFY(panelA.ReceivedLines().isEmpty());
    QVERIFY(panelB.ReceivedLines().isEmpty());
}

void TestCliSite::checkAsksEveryPanel()
{
    CLoggingSimulator panelA;
    CLoggingSimulator panelB({QStringLiteral("--silent")});
    CLoggingSimulator panelC;
    // The third project does not exist, and the panel must still be reported as answering: a check
    // asks the panels and does not need their projects.
    const QString strSite = WriteSite(m_dir, "check.site",
                                      {{"a", panelA.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"b", panelB.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"c", panelC.SlavePath(), QStringLiteral("no-such.tvk")}});
    const QStringList check = QStringList{QStringLiteral("--reply-timeout"), kShortReplyTimeout}
        + Args({"site", "check"}) + QStringList{strSite};

    // With "-" the JSON takes standard output, so the table moves to standard error and the JSON
    // can be parsed as it is.
    const CCliRun all = CCliRun::Run(check + Args({"--json", "-"}));
    QCOMPARE(all.m_nExitCode, 1);
    const QJsonArray results = QJsonDocument::fromJson(all.m_strOut).object().value(QStringLiteral("panels")).toArray();
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("detail")).toString(),
             QStringLiteral("TOVIK-23 simulator V1.0"));
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("ok")), QJsonValue(false));
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("detail")).toString(), QStringLiteral("Inquire Failed!"));
    QVERIFY2(HasRow(all.m_strErr, QStringLiteral("c"), QStringLiteral("ok"), QStringLiteral("TOVIK-23 simulator V1.0")),
             all.m_strErr);
    QVERIFY2(all.m_strErr.endsWith("\n2 of 3 panels answered.\n"), all.m_strErr);

    // The option names c before a, but the rows must keep the order of the site file. With the
    // silent panel left out, the code becomes 0.
    const CCliRun answering = CCliRun::Run(check + Args({"--only", "c,a"}));
    QCOMPARE(answering.m_nExitCode, 0);
    QVERIFY2(answering.m_strOut.endsWith("\n2 of 2 panels answered.\n"), answering.m_strOut);
    QVERIFY(answering.m_strOut.indexOf("\na ") < answering.m_strOut.indexOf("\nc "));

    // Writing to /dev/full fails with "No space left on device". The panel itself answers, so the
    // code 4 comes from the lost output alone.
    const CCliRun unwritten = CCliRun::Run(check + Args({"--only", "a"}), {}, QStringLiteral("/dev/full"));
    QCOMPARE(unwritten.m_nExitCode, 4);
    QVERIFY2(unwritten.m_strErr.contains("Cannot write to standard output: No space left on device"), unwritten.m_strErr);
    // One inquiry from three runs: the first asked this panel once and did not repeat it after the
    // silence, and the other two left it out through --only.
    QCOMPARE(panelB.ReceivedLines(), QList<QByteArray>{"/+2400;"});
}

// Ctrl-C in the middle of an upload with the real pauses: each panel ends
// before its next line, and the summary says where.
// Four panels: two that hold their projects (one answering in the key-reply
// form), one whose key changed since, one silent.
void TestCliSite::verifyComparesEveryPanel()
{
    CLoggingSimulator room;
    CLoggingSimulator hall({QStringLiteral("--key-reply-form")});
    CLoggingSimulator changed;
    CLoggingSimulator silent({QStringLiteral("--silent")});
    CProject changedProject = CUploadFixtures::NumberedProject("CLS");
    // Index 6 is key 07, whose command in the classroom project is CLS7. This is the only
    // difference, hence 22 of 23 matching.
    changedProject.m_keys[6].m_strCommand = "SCR HALT";
    // The preloads go through the real upload code and finish before the program starts, so the
    // ports are free for it. They also leave 25 lines in each of these panels' logs, which the
    // last check has to skip.
    QVERIFY(Preload(room.SlavePath(), CUploadFixtures::NumberedProject("CLS")));
    QVERIFY(Preload(hall.SlavePath(), CUploadFixtures::NumberedProject("HALL")));
    QVERIFY(Preload(changed.SlavePath(), changedProject));
    const QString strSite = WriteSite(m_dir, "verify.site",
                                      {{"room", room.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"hall", hall.SlavePath(), m_strHall},
                                       {"changed", changed.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"silent", silent.SlavePath(), QStringLiteral("classroom.tvk")}});
    const CCliRun run = CCliRun::Run(Args({"--reply-timeout", "200", "site", "verify", "--json", "-"}) << strSite);
    QCOMPARE(run.m_nExitCode, 1);
    QVERIFY2(HasRow(run.m_strErr, QStringLiteral("room"), QStringLiteral("ok"),
                    QStringLiteral("23 of 23 commands match.")),
             run.m_strErr);
    QVERIFY2(HasRow(run.m_strErr, QStringLiteral("hall"), QStringLiteral("ok"),
                    QStringLiteral("23 of 23 commands match.")),
             run.m_strErr);
    QVERIFY2(HasRow(run.m_strErr, QStringLiteral("changed"), QStringLiteral("failed"),
                    QStringLiteral("22 of 23 commands match. key 07: project \"CLS7\", panel \"SCR HALT\"")),
             run.m_strErr);
    // All 23 keys fail here, but the row names only the first of them, so the table stays one line
    // for each panel.
    QVERIFY2(HasRow(run.m_strErr, QStringLiteral("silent"), QStringLiteral("failed"),
                    QStringLiteral("0 of 23 commands match. key 01: project \"CLS1\", panel \"no reply\"")),
             run.m_strErr);
    QVERIFY2(run.m_strErr.contains("2 of 4 panels hold all 23 commands of their projects."), run.m_strErr);
    const QJsonArray results = QJsonDocument::fromJson(run.m_strOut).object().value(QStringLiteral("panels")).toArray();
    QCOMPARE(results.size(), 4);
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("ok")), QJsonValue(true));
    QCOMPARE(results.at(2).toObject().value(QStringLiteral("ok")), QJsonValue(false));
    // A silent panel is still asked for every key. At 200 ms for each reply that makes 23 x 200 =
    // 4600 ms, which is why this run uses a shorter time-out than the others.
    QCOMPARE(silent.ReceivedLines().size(), 23);
    // The first 25 lines came from the preload; what follows are the 23 questions of the
    // verification, one for each key.
    QCOMPARE(room.ReceivedLines().mid(25).size(), 23);
}

void TestCliSite::interruptStopsEveryPanelAndReports()
{
    CLoggingSimulator panelA;
    CLoggingSimulator panelB;
    const QString strSite = WriteSite(m_dir, "interrupted.site",
                                      {{"a", panelA.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"b", panelB.SlavePath(), QStringLiteral("hall.tvk")}});
    const auto upload = StartCli(Args({"site", "upload"}) << strSite);
    // The signal must find both uploads in progress: sent earlier, it could reach the program
    // before it had opened its ports. The wait polls the logs and gives up after 10 seconds.
    QVERIFY(QTest::qWaitFor([&] {
        return panelA.ReceivedLines().size() >= kLinesBeforeInterrupt
            && panelB.ReceivedLines().size() >= kLinesBeforeInterrupt;
    }, 10000));
    ::kill(pid_t(upload->processId()), SIGINT);
    QVERIFY(Finish(*upload));
    // An interrupted run has a code of its own, 5, apart from the 1 of a panel that failed.
    QCOMPARE(upload->exitCode(), 5);
    const QByteArray out = upload->readAllStandardOutput();
    QVERIFY2(out.endsWith("\n0 of 2 panels acknowledged all 25 lines.\n"), out);
    for (const CLoggingSimulator* pPanel : {&panelA, &panelB}) {
        const qsizetype nSent = pPanel->ReceivedLines().size();
        QVERIFY(nSent < 25);
        const QString strName = pPanel == &panelA ? QStringLiteral("a") : QStringLiteral("b");
        // The stop lands in a pause before a line, or, on a slow machine,
        // while a line's reply is awaited: then that wait ends too.
        QVERIFY2(HasRow(out, strName, QStringLiteral("stopped"),
                        QStringLiteral("stopped before line %1/25").arg(nSent + 1))
                     || HasRow(out, strName, QStringLiteral("stopped"),
                               QStringLiteral("line %1/25 was sent; its reply was not awaited").arg(nSent)),
                 out);
    }
    QVERIFY2(upload->readAllStandardError().contains("Stopping: each panel ends the line it is on and sends no more.\n"),
             "no notice of the stop");
}

// A site file handed over as <(cat school.site) is a pipe: it is read to
// its end, not taken for an empty file.
void TestCliSite::siteFileThroughAPipe()
{
    CLoggingSimulator panelA;
    CLoggingSimulator panelB;
    // The projects are named by absolute path because relative ones would be looked up beside the
    // site file, and here that is /dev/stdin.
    const QByteArray site = "[a]\nport = " + panelA.SlavePath().toUtf8() + "\nproject = " + m_strClassroom.toUtf8()
        + "\n[b]\nport = " + panelB.SlavePath().toUtf8() + "\nproject = " + m_strHall.toUtf8() + "\n";
    // The site text is the second argument, which CCliRun feeds to the child's standard input, and
    // /dev/stdin makes the program open that as its site file.
    const CCliRun run = CCliRun::Run(QStringList{QStringLiteral("--reply-timeout"), kShortReplyTimeout}
                                         + Args({"site", "check", "/dev/stdin"}),
                                     site);
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY2(run.m_strOut.endsWith("\n2 of 2 panels answered.\n"), run.m_strOut);
}

// Run from another folder, a relative device path still names the device
// beside the site file, as a relative project does; the table shows it as
// written.
void TestCliSite::relativePortIsBesideTheSiteFile()
{
    CLoggingSimulator panel;
    const QString strLink = m_dir.filePath(QStringLiteral("room.panel"));
    QFile::remove(strLink);
    QVERIFY(QFile::link(panel.SlavePath(), strLink));
    const QString strSite =
        WriteSite(m_dir, "relative.site", {{"a", QStringLiteral("room.panel"), QStringLiteral("classroom.tvk")}});
    // Guards what the test rests on: if the current folder were the site's own, the relative port
    // would open even when resolved against the wrong folder.
    QVERIFY(QDir::currentPath() != m_dir.path());
    const CCliRun run = CCliRun::Run(Args({"site", "check"}) << strSite);
    QCOMPARE(run.m_nExitCode, 0);
    // HasRow expects a port that begins with a slash, so the relative name needs its own pattern.
    // The full stop is escaped to match only itself.
    QVERIFY2(QRegularExpression(QStringLiteral("\na +room\\.panel +ok ")).match(QString::fromUtf8(run.m_strOut)).hasMatch(),
             run.m_strOut);
    QCOMPARE(panel.ReceivedLines(), QList<QByteArray>{"/+2400;"});
}

void TestCliSite::resultsFileIsCheckedBeforeAnyPort_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("reason");

    // Each target here fails for a reason that can be found without writing to it. The reason text
    // is the part of the message between the fixed opening and the path.
    const QString strFifo = m_dir.filePath(QStringLiteral("results.fifo"));
    ::mkfifo(QFile::encodeName(strFifo).constData(), 0600);
    const QByteArray strNotRegular("the target is not a regular file");
    QTest::newRow("a named pipe") << strFifo << strNotRegular;
    // Made here, like /dev/null's, so that a fault could never replace the
    // system's own.
    const QString strDevice = m_dir.filePath(QStringLiteral("null.json"));
    // Creating a device node usually needs privileges, so the row is added only where that
    // succeeds and is left out elsewhere.
    if (::mknod(QFile::encodeName(strDevice).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        QTest::newRow("a device node") << strDevice << strNotRegular;
    QTest::newRow("/dev/stdout") << QStringLiteral("/dev/stdout") << strNotRegular;
    QTest::newRow("a missing folder") << m_dir.filePath(QStringLiteral("no-such/results.json"))
                                      << QByteArray("No such file or directory");
}

// Found before a single line goes out, not after every panel is uploaded.
void TestCliSite::resultsFileIsCheckedBeforeAnyPort()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, reason);
    CLoggingSimulator panel;
    const QString strSite = WriteSite(m_dir, "json.site", {{"a", panel.SlavePath(), QStringLiteral("classroom.tvk")}});
    struct stat before{};
    // Taken before the program runs, to compare afterwards: a target that existed must still be of
    // the same type, and a missing one must not have been created.
    const bool bExisted = ::stat(QFile::encodeName(target).constData(), &before) == 0;
    for (const char* pszAction : {"upload", "check"}) {
        // Standard output goes to a regular file, and the /dev/stdout row is to be refused even
        // so.
        const CCliRun run = CCliRun::Run(Args({"site", pszAction}) << strSite << QStringLiteral("--json") << target,
                                         {}, m_dir.filePath(QStringLiteral("stdout.txt")));
        QCOMPARE(run.m_nExitCode, 4);
        QVERIFY2(run.m_strErr.startsWith("Cannot write the JSON: " + reason), run.m_strErr);
        QVERIFY2(run.m_strErr.endsWith(target.toUtf8() + '\n'), run.m_strErr);
    }
    // Checked after both actions, so neither an upload line nor an inquiry may have gone out.
    QVERIFY(panel.ReceivedLines().isEmpty());
    struct stat after{};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after) == 0, bExisted);
    // Only the file type is compared. It would change if the pipe or the device node had been
    // replaced by a regular file of results.
    if (bExisted)
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
}

// A file-size limit in the child, which must not kill it: the earlier
// results stay, and the command says why it failed.
void TestCliSite::resultsFileOnAFullDiskKeepsTheEarlierOne()
{
    CLoggingSimulator panel;
    const QString strSite = WriteSite(m_dir, "full.site", {{"a", panel.SlavePath(), QStringLiteral("classroom.tvk")}});
    const QString strJson = m_dir.filePath(QStringLiteral("earlier.json"));
    // These bytes are not results the program could have written itself, so finding them again
    // shows that the file was left alone.
    const QByteArray earlier("[\"earlier results\"]\n");
    {
        QFile file(strJson);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    QProcess process;
    // The modifier runs in the child after the fork and before the program is loaded, so the limit
    // does not touch the test process. Passing it raises SIGXFSZ, which ends a process by default;
    // the write fails with "File too large" only if that signal is ignored or handled. Sixteen
    // bytes are too few for any of these results, and pipes are not subject to the limit.
    process.setChildProcessModifier([] {
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(DELVA_CLI_PATH), Args({"site", "check"}) << strSite << QStringLiteral("--json")
                                                                         << strJson);
    QVERIFY(Finish(process));
    QCOMPARE(process.exitCode(), 4);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("Cannot write the JSON: File too large. The earlier file is unchanged.\n"
                          + strJson.toUtf8() + '\n'),
             err);
    QFile file(strJson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    // Hidden files are listed as well, so a partly written companion whose name begins with
    // earlier.json would show up as a second entry.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("earlier.json*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("earlier.json")});
}

// The single commands' reason line reaches the table, the progress and the
// JSON too.
void TestCliSite::portFailureSaysWhy()
{
    CLoggingSimulator panel;
    const QString strMissing = m_dir.filePath(QStringLiteral("no-such-tty"));
    const QString strSite = WriteSite(m_dir, "missing.site",
                                      {{"a", panel.SlavePath(), QStringLiteral("classroom.tvk")},
                                       {"gone", strMissing, QStringLiteral("classroom.tvk")}});
    // The single command is run on the same missing port to learn the reason this system gives, so
    // its wording is not fixed in the test. It is on the second line of the error output; value(1)
    // gives an empty text if there is none, which the next check catches.
    const CCliRun single = CCliRun::Run(Args({"--port"}) << strMissing << QStringLiteral("version"));
    const QString strReason = QString::fromUtf8(single.m_strErr.split('\n').value(1));
    QVERIFY2(!strReason.isEmpty(), single.m_strErr);
    const CCliRun run = CCliRun::Run(Args({"site", "check", "--json", "-"}) << strSite);
    // The worst of the panels: a port that did not open.
    QCOMPARE(run.m_nExitCode, 3);
    const QJsonObject gone = QJsonDocument::fromJson(run.m_strOut).object().value(QStringLiteral("panels")).toArray().at(1).toObject();
    QCOMPARE(gone.value(QStringLiteral("detail")).toString(), QStringLiteral("Open Com Failed!"));
    QCOMPARE(gone.value(QStringLiteral("reason")).toString(), strReason);
    // The reason belongs to the panel that failed; the one that answered must not carry it. An
    // absent field reads as an empty text here as well.
    QCOMPARE(QJsonDocument::fromJson(run.m_strOut).object().value(QStringLiteral("panels")).toArray().at(0).toObject().value(QStringLiteral("reason")).toString(),
             QString());
    // The table joins the detail and the reason with one space, while the JSON keeps them in two
    // fields.
    QVERIFY2(HasRow(run.m_strErr, QStringLiteral("gone"), QStringLiteral("failed"),
                    QStringLiteral("Open Com Failed! ") + strReason),
             run.m_strErr);
    QVERIFY2(run.m_strErr.contains("gone: Open Com Failed! " + strReason.toUtf8() + '\n'), run.m_strErr);
}

// A babbling line or a device server can send anything; the installer's
// terminal must not be retitled or cleared by it.
void TestCliSite::controlBytesFromAPanelAreShown()
{
    // The text holds the sequences that set a terminal's title and clear its screen, and a delete
    // character, which lies above the printable range and is easily missed by a test for values
    // below the space.
    CLoggingSimulator panel({QStringLiteral("--version-text"), QStringLiteral("\x1b]0;owned\x07V1\x1b[2J\x7f")});
    const QString strSite = WriteSite(m_dir, "babble.site", {{"a", panel.SlavePath(), QStringLiteral("classroom.tvk")}});
    const QString strJson = m_dir.filePath(QStringLiteral("babble.json"));
    const CCliRun run = CCliRun::Run(Args({"--trace", "site", "check"}) << strSite << QStringLiteral("--json")
                                                                           << strJson);
    QCOMPARE(run.m_nExitCode, 0);
    // What must be shown instead: each control byte as a backslash, x and two capital hex digits,
    // with the printable characters between them unchanged.
    const QString strShown = QStringLiteral("\\x1B]0;owned\\x07V1\\x1B[2J\\x7F");
    QVERIFY2(HasRow(run.m_strOut, QStringLiteral("a"), QStringLiteral("ok"), strShown), run.m_strOut);
    QFile file(strJson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    QCOMPARE(QJsonDocument::fromJson(json).object().value(QStringLiteral("panels")).toArray().at(0).toObject().value(QStringLiteral("detail")).toString(), strShown);
    // The trace is on, so the error output holds the raw reply's text too, and all three outputs
    // are scanned. Newline is the only control byte allowed.
    for (const QByteArray& output : {run.m_strOut, run.m_strErr, json}) {
        for (const char ch : output) {
            // Where char is signed, bytes from 0x80 up are negative and would count as below the
            // space, failing on valid UTF-8.
            const auto uch = static_cast<unsigned char>(ch);
            QVERIFY2(uch == '\n' || (uch >= ' ' && uch != 0x7F), output);
        }
    }
}

// A building's worth of panels under the usual limit of 1 024 open files:
// the program serves them in waves rather than running out of descriptors,
// says so once, and every panel answers.
void TestCliSite::hundredsOfPanelsUnderTheUsualFileLimit()
{
    constexpr int kPanels = 400;
    constexpr rlim_t kChildLimit = 1024;
    // Each simulated panel here holds a pseudo-terminal and a stop pipe.
    constexpr long kOwnNeed = 6L * kPanels;
    if (COpenFiles::RaiseLimit() < kOwnNeed)
        QSKIP("the hard open-file limit is too low for this test's own simulated panels");
#ifdef __SANITIZE_ADDRESS__
    // 316 ports written at once while this one process, slowed several times
    // over, reads them all: lines outlast the panel's write time-out.
    QSKIP("the sanitizer build cannot serve 400 simulated panels at a panel's pace");
#endif
    CSimulatorOptions quick;
    // The panels then answer without imitating the speed of a real line, which keeps 400 of them
    // within reach of one process.
    quick.m_bWireEmulation = false;
    std::vector<std::unique_ptr<CBackgroundSimulator>> simulators;
    QList<SitePanel> sitePanels;
    QList<QByteArray> names;
    for (int i = 0; i < kPanels; ++i) {
        simulators.push_back(std::make_unique<CBackgroundSimulator>(quick));
        QVERIFY(simulators.back()->IsRunning());
        // This list owns the names that the sitePanels entries only point to, so it must outlive
        // the WriteSite call.
        names << "p" + QByteArray::number(i);
    }
    for (int i = 0; i < kPanels; ++i)
        sitePanels.append({names.at(i).constData(), simulators[size_t(i)]->SlavePath(), QStringLiteral("classroom.tvk")});
    const QString strSite = WriteSite(m_dir, "building.site", sitePanels);

    QProcess process;
    // A child inherits the raised limit of this process, so it is lowered again in the child
    // alone. The hard limit goes down with the soft one; otherwise the program could raise it back
    // and would not need waves.
    process.setChildProcessModifier([] {
        const rlimit limit{kChildLimit, kChildLimit};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    // Every panel answers; one process serving 400 of them under a sanitizer
    // can still be slow to begin a reply, so the wait is a generous one.
    process.start(QStringLiteral(DELVA_CLI_PATH), QStringList{QStringLiteral("--reply-timeout"), QStringLiteral("5000")}
                                                      + Args({"site", "check", "--json", "-"}) + QStringList{strSite});
    process.closeWriteChannel();
    QVERIFY(Finish(process));
    const QByteArray err = process.readAllStandardError();
    // Only the end of the error output is shown on failure, as 400 panels write a great deal of
    // progress.
    QVERIFY2(process.exitCode() == 0, err.right(2000));
    const QJsonArray results =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("panels")).toArray();
    QCOMPARE(results.size(), kPanels);
    for (const QJsonValue& result : results)
        QCOMPARE(result.toObject().value(QStringLiteral("ok")), QJsonValue(true));
    QVERIFY2(err.endsWith("\n400 of 400 panels answered.\n"), err.right(500));
    // The notice is given once for the run, not once for each wave.
    QCOMPARE(err.count("in waves"), 1);
    QVERIFY(!err.contains("in use by"));
    // One line for each panel shows that no wave left a panel out or asked it twice.
    for (const auto& simulator : simulators)
        QCOMPARE(simulator->ReceivedLineTexts().size(), 1);
}

// Supplies main with a QCoreApplication, so the tests run without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCliSite)
#include "tst_cli_site.moc"
