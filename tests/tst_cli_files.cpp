#include "CliRun.h"
#include "LoggingSimulator.h"
#include "StoppedOutput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>


using namespace std::chrono_literals;

namespace {

CCliRun RunCli(const QStringList& arguments, const QByteArray& input = {}, const QString& strOutputFile = {})
{
    return CCliRun::Run(arguments, input, strOutputFile);
}

const QDir kFixtures(QStringLiteral(DELVA_TVK_FIXTURES));
// Stands for the simulator's device in the argument tables.
const QString kSimPort = QStringLiteral("{sim}");
const QString kShortReplyTimeout = QStringLiteral("300");

QString Fixture(const char* pszName)
{
    return kFixtures.filePath(QString::fromUtf8(pszName));
}

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The text of a project with one field of one record set to strValue, as an
// installer edits an exported project.
QByteArray WithField(QByteArray text, int nRecord, const char* pszField, const QByteArray& strValue)
{
    const qsizetype nSection = text.indexOf("[record " + QByteArray::number(nRecord) + "]\n");
    const qsizetype nField = text.indexOf("\n" + QByteArray(pszField) + " =", nSection) + 1;
    const qsizetype nEnd = text.indexOf('\n', nField);
    return text.replace(nField, nEnd - nField, QByteArray(pszField) + " = " + strValue);
}

// The default project with a Chinese command on key 07 and both commands of
// key 21 set, as text.
QByteArray EditedProjectText()
{
    QByteArray text = RunCli({QStringLiteral("export"), Fixture("default.tvk")}).m_strOut;
    text = WithField(text, 7, "command", "\"开灯\"");
    text = WithField(text, 21, "command", "\"DN\"");
    return WithField(text, 21, "command2", "\"UP\"");
}

// The lines a "lines" listing shows, without their numbers.
QList<QByteArray> ListedLines(const QByteArray& listing)
{
    QList<QByteArray> lines;
    for (const QByteArray& row : listing.split('\n')) {
        if (!row.isEmpty())
            lines << row.mid(row.indexOf(' ', 1) + 1);
    }
    return lines;
}

} // namespace

class TestCliFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpListsTheFileCommands();
    void exportWritesTheText();
    void roundTripGivesTheSameFile_data();
    void roundTripGivesTheSameFile();
    void unusualFileComesBackInTheUsualForm();
    void linesOfARenumberedProject();
    void linesOfAnEditedProject();
    void fileCommandFailures_data();
    void fileCommandFailures();
    void failedImportLeavesTheFileAlone();
    void exportToAFullDisk();
    void uploadIsAcknowledged();
    void uploadEndsAtTheFirstSilentLine();
    void uploadFailures_data();
    void uploadFailures();
    void uploadWithAFailedWrite();

private:
    QTemporaryDir m_dir;
};

void TestCliFiles::helpListsTheFileCommands()
{
    const CCliRun run = RunCli({QStringLiteral("--help")});
    QCOMPARE(run.m_nExitCode, 0);
    for (const char* pszWord : {"upload FILE.tvk", "lines FILE.tvk", "export FILE.tvk", "import TEXT", "--output"})
        QVERIFY2(run.m_strOut.contains(pszWord), pszWord);
    QVERIFY(RunCli(Args({"import", "--help"})).m_strOut.startsWith("Usage: delva-cli import [options] TEXT\n"));
    QVERIFY(RunCli(Args({"upload", "--help"}))
                .m_strOut.startsWith("Usage: delva-cli --port P upload [options] FILE.tvk\n"));
}

void TestCliFiles::exportWritesTheText()
{
    const CCliRun run = RunCli({QStringLiteral("export"), Fixture("long-and-chinese.tvk")});
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strErr.isEmpty());
    QVERIFY(run.m_strOut.startsWith("# DELVA project"));
    QVERIFY(run.m_strOut.contains("lfFaceName = \"宋体\"\n"));
    QVERIFY(run.m_strOut.contains("label = \"投影机开\"\n"));
    QVERIFY(run.m_strOut.contains("command = \"PWR ON\\x0d\\x0a\"\n"));
    QVERIFY(run.m_strOut.contains("[record 23]\n"));
}

void TestCliFiles::roundTripGivesTheSameFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("standardInput");
    QTest::newRow("default") << Fixture("default.tvk") << false;
    QTest::newRow("Chinese and odd bytes") << Fixture("long-and-chinese.tvk") << false;
    QTest::newRow("Chinese and odd bytes, standard input") << Fixture("long-and-chinese.tvk") << true;
    QTest::newRow("first record renumbered") << Fixture("renumbered-first-05.tvk") << false;
}

void TestCliFiles::roundTripGivesTheSameFile()
{
    QFETCH(QString, file);
    QFETCH(bool, standardInput);
    const CCliRun exported = RunCli({QStringLiteral("export"), file});
    QCOMPARE(exported.m_nExitCode, 0);
    QVERIFY(exported.m_strErr.isEmpty());
    const QString strText = m_dir.filePath(QStringLiteral("project.txt"));
    const QString strOutput = m_dir.filePath(QStringLiteral("round trip.tvk"));
    QVERIFY(WriteFile(strText, exported.m_strOut));
    const CCliRun imported = standardInput
        ? RunCli({QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("-o"), strOutput}, exported.m_strOut)
        : RunCli({QStringLiteral("import"), strText, QStringLiteral("-o"), strOutput});
    QCOMPARE(imported.m_nExitCode, 0);
    QVERIFY(imported.m_strOut.isEmpty());
    QVERIFY(imported.m_strErr.isEmpty());
    QCOMPARE(FileBytes(strOutput), FileBytes(file));
}

// Longer prefixes than needed, wide strings and bytes after the last record
// cannot come back from the text; export says so, and the import is the
// same project in the usual form.
void TestCliFiles::unusualFileComesBackInTheUsualForm()
{
    const QString strOutput = m_dir.filePath(QStringLiteral("usual.tvk"));
    for (const char* pszFixture : {"non-minimal-prefixes.tvk", "wide-label.tvk", "trailing-bytes.tvk"}) {
        const CCliRun exported = RunCli({QStringLiteral("export"), Fixture(pszFixture)});
        QCOMPARE(exported.m_nExitCode, 0);
        QVERIFY2(exported.m_strErr.contains("in an unusual form"), pszFixture);
        QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strOutput, exported.m_strOut).m_nExitCode, 0);
        QVERIFY(FileBytes(strOutput) != FileBytes(Fixture(pszFixture)));
        const CCliRun again = RunCli({QStringLiteral("export"), strOutput});
        QCOMPARE(again.m_strOut, exported.m_strOut);
        QVERIFY(again.m_strErr.isEmpty());
    }
}

void TestCliFiles::linesOfARenumberedProject()
{
    const CCliRun run = RunCli({QStringLiteral("lines"), Fixture("renumbered-first-05.tvk")});
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strErr.isEmpty());
    QByteArray expected(" 1 /2+05A1B2;\n");
    for (int nKey = 2; nKey <= 18; ++nKey) {
        const QByteArray strNumber = QByteArray::number(nKey);
        expected += strNumber.rightJustified(2) + " /1+" + strNumber.rightJustified(2, '0') + ";\n";
    }
    expected += "19 /*+19;\n20 /*+20;\n21 /*+21;\n22 /*+22;\n23 /*+23;\n24 /+2702;\n25 /+2812;\n";
    QCOMPARE(run.m_strOut, expected);
}

void TestCliFiles::linesOfAnEditedProject()
{
    const QString strProject = m_dir.filePath(QStringLiteral("edited.tvk"));
    QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strProject, EditedProjectText()).m_nExitCode, 0);
    const CCliRun run = RunCli({QStringLiteral("lines"), strProject});
    QCOMPARE(run.m_nExitCode, 0);
    const QList<QByteArray> rows = run.m_strOut.split('\n');
    QCOMPARE(rows.size(), 26);
    QCOMPARE(rows.at(6), QByteArray(" 7 /1+07\\xBF\\xAA\\xB5\\xC6;"));
    QCOMPARE(rows.at(21), QByteArray("22 /*+22DN;"));
    QCOMPARE(rows.at(22), QByteArray("23 /*+23UP;"));
}

void TestCliFiles::fileCommandFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");

    const QString strMissing = m_dir.filePath(QStringLiteral("missing.tvk"));
    const QByteArray text = RunCli({QStringLiteral("export"), Fixture("default.tvk")}).m_strOut;
    const QByteArray badValue = QByteArray(text).replace("lfWeight = 0\n", "lfWeight = heavy\n");
    const QByteArray stray = QByteArray(text).append("group = 1\n");
    const int nStrayLine = int(stray.count('\n'));
    const QStringList toOutput{QStringLiteral("-o"), m_dir.filePath(QStringLiteral("out.tvk"))};

    QTest::newRow("export, missing file") << (QStringList{QStringLiteral("export"), strMissing}) << QByteArray()
                                          << ("Cannot open the project file.\n" + strMissing.toUtf8());
    QTest::newRow("export, damaged file") << (QStringList{QStringLiteral("export"), Fixture("reject-schema-2.tvk")})
                                          << QByteArray() << QByteArray("The project file has a wrong schema.");
    QTest::newRow("lines, missing file") << (QStringList{QStringLiteral("lines"), strMissing}) << QByteArray()
                                         << QByteArray("Cannot open the project file.");
    QTest::newRow("lines, file cut short") << (QStringList{QStringLiteral("lines"), Fixture("cut-in-label.tvk")})
                                           << QByteArray() << QByteArray("The project file ends before");
    QTest::newRow("import, bad value") << Args({"import", "-"}) + toOutput << badValue
                                       << QByteArray("Line 9 of the project text: bad value for [font] lfWeight.\n"
                                                     "(standard input)");
    QTest::newRow("import, line given twice") << Args({"import", "-"}) + toOutput << stray
                                              << "Line " + QByteArray::number(nStrayLine)
            + " of the project text: [record 23] group is given twice.";
    QTest::newRow("import, not a project") << Args({"import", "-"}) + toOutput << QByteArray("hello\n")
                                           << QByteArray("Line 1 of the project text is not understood: hello");
    QTest::newRow("import, missing text") << Args({"import"}) + QStringList{strMissing} + toOutput << QByteArray()
                                          << ("Cannot read the project text: No such file or directory\n"
                                              + strMissing.toUtf8());
    QTest::newRow("import, cannot create")
        << Args({"import", "-", "-o", "/no-such-folder/out.tvk"}) << text
        << QByteArray("Cannot create the project file.\n/no-such-folder/out.tvk");
    QTest::newRow("import without -o") << Args({"import", "-"}) << text << QByteArray("-o FILE.tvk is required");
    QTest::newRow("export without a file") << Args({"export"}) << QByteArray()
                                           << QByteArray("delva-cli export: FILE.tvk is required");
    QTest::newRow("export of two files") << Args({"export", "a.tvk", "b.tvk"}) << QByteArray()
                                         << QByteArray("unexpected argument 'b.tvk'");
}

void TestCliFiles::fileCommandFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    const CCliRun run = RunCli(arguments, input);
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    QVERIFY(run.m_strOut.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out.tvk"))));
}

void TestCliFiles::failedImportLeavesTheFileAlone()
{
    const QString strOutput = m_dir.filePath(QStringLiteral("kept.tvk"));
    QVERIFY(QFile::copy(Fixture("long-and-chinese.tvk"), strOutput));
    const QByteArray text = RunCli({QStringLiteral("export"), Fixture("default.tvk")}).m_strOut;
    const QByteArray cut = text.left(text.indexOf("[record 12]"));
    const CCliRun run = RunCli(Args({"import", "-", "-o"}) << strOutput, cut);
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(run.m_strErr.contains("[record 12] is missing"), run.m_strErr);
    QCOMPARE(FileBytes(strOutput), FileBytes(Fixture("long-and-chinese.tvk")));
}

void TestCliFiles::exportToAFullDisk()
{
    const CCliRun run = RunCli({QStringLiteral("export"), Fixture("default.tvk")}, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.m_nExitCode, 2);
    QCOMPARE(run.m_strErr, QByteArray("Cannot write the project text to standard output.\n"));
}

// The one complete upload: every line as the listing gives it, in its
// order, each acknowledged as it went.
void TestCliFiles::uploadIsAcknowledged()
{
    const QString strProject = m_dir.filePath(QStringLiteral("upload.tvk"));
    QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strProject, EditedProjectText()).m_nExitCode, 0);
    CLoggingSimulator simulator;
    const CCliRun run = RunCli(Args({"--port"}) << simulator.SlavePath() << QStringLiteral("upload") << strProject);
    QCOMPARE(run.m_nExitCode, 0);
    QCOMPARE(run.m_strOut, QByteArray("Upload Success!\n"));
    const QList<QByteArray> listed = ListedLines(RunCli({QStringLiteral("lines"), strProject}).m_strOut);
    QCOMPARE(listed.size(), 25);
    QCOMPARE(simulator.ReceivedLines(), listed);
    const QList<QByteArray> progress = run.m_strErr.trimmed().split('\n');
    QCOMPARE(progress.size(), 25);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(progress.at(i), "line " + QByteArray::number(i + 1) + "/25 " + listed.at(i) + " acknowledged");
}

// A panel that stops answering after the 23 key lines: the rate line of key
// 27 is the first without a reply, and nothing follows it.
void TestCliFiles::uploadEndsAtTheFirstSilentLine()
{
    CLoggingSimulator simulator({QStringLiteral("--stop-after"), QStringLiteral("23")});
    const CCliRun run = RunCli(Args({"--reply-timeout"}) << kShortReplyTimeout << QStringLiteral("--port")
                                                         << simulator.SlavePath() << QStringLiteral("upload")
                                                         << Fixture("default.tvk"));
    QCOMPARE(run.m_nExitCode, 1);
    QVERIFY(run.m_strOut.isEmpty());
    QVERIFY2(run.m_strErr.contains("line 23/25 /*+23; acknowledged\n"
                                   "line 24/25 /+2702; no reply\n"),
             run.m_strErr);
    QVERIFY2(run.m_strErr.endsWith("Upload Error！ line 24/25 /+2702; no reply\n"), run.m_strErr);
    QCOMPARE(simulator.ReceivedLines().size(), 24);
}

void TestCliFiles::uploadFailures_data()
{
    QTest::addColumn<QStringList>("panel");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("linesSent");

    const QString strDefault = Fixture("default.tvk");
    const QStringList healthy;
    const QStringList wrongEcho{QStringLiteral("--wrong-echo")};
    const QStringList onSimulator{QStringLiteral("--port"), kSimPort, QStringLiteral("upload")};
    const QStringList uploadDefault = onSimulator + QStringList{strDefault};
    QTest::newRow("wrong echo") << wrongEcho << uploadDefault << 1
                                << QByteArray("Upload Error！ line 1/25 /1+01; echo differs (reply OK:01~\\r\\n)\n")
                                << 1;
    QTest::newRow("wrong echo, traced")
        << wrongEcho << QStringList{QStringLiteral("--trace")} + uploadDefault << 1
        << QByteArray(" read  OK:01~\\r\\n (8 bytes)\nline 1/25 /1+01; echo differs") << 1;
    QTest::newRow("silent panel") << QStringList{QStringLiteral("--silent")} << uploadDefault << 1
                                  << QByteArray("Upload Error！ line 1/25 /1+01; no reply\n") << 1;
    QTest::newRow("damaged file") << healthy << onSimulator + QStringList{Fixture("reject-class-name-case.tvk")} << 2
                                  << QByteArray("The project file holds an unexpected class. Nothing was loaded.\n")
                                  << 0;
    QTest::newRow("missing file") << healthy << onSimulator + QStringList{Fixture("no-such.tvk")} << 2
                                  << QByteArray("Cannot open the project file.\n") << 0;
    QTest::newRow("missing port") << healthy
                                  << Args({"--port", "/dev/no-such-panel", "upload"}) + QStringList{strDefault} << 2
                                  << QByteArray("Open Com Failed!\n") << 0;
    QTest::newRow("no port") << healthy << Args({"upload"}) + QStringList{strDefault} << 2
                             << QByteArray("Please Choosed Com Opend") << 0;
    QTest::newRow("no file") << healthy << onSimulator << 2 << QByteArray("FILE.tvk is required") << 0;
}

void TestCliFiles::uploadFailures()
{
    QFETCH(QStringList, panel);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(int, linesSent);
    CLoggingSimulator simulator(panel);
    arguments.replaceInStrings(kSimPort, simulator.SlavePath());
    const CCliRun run = RunCli(QStringList{QStringLiteral("--reply-timeout"), kShortReplyTimeout} + arguments);
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    QVERIFY(run.m_strOut.isEmpty());
    QCOMPARE(simulator.ReceivedLines().size(), linesSent);
}

void TestCliFiles::uploadWithAFailedWrite()
{
    CLoggingSimulator simulator;
    CStoppedOutput stopped(simulator.SlavePath());
    const CCliRun run = RunCli(Args({"--port"}) << simulator.SlavePath() << QStringLiteral("upload")
                                                << Fixture("default.tvk"));
    QCOMPARE(run.m_nExitCode, 1);
    QCOMPARE(run.m_strErr, QByteArray("Data Send Failed!\n"
                                      "line 1/25 /1+01; write failed\n"
                                      "Upload Error！ line 1/25 /1+01; write failed\n"));
}

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
