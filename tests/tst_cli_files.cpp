/*
 * Runs the delva-cli program and checks its exit code, its two output streams and the files it
 * leaves on disk. Plain cases go through RunCli; tests that need a resource limit, an endless
 * input, raw argument bytes or a terminal start a QProcess themselves. Rows come from the _data
 * slots, which also create files that their tests read. The tests share one temporary folder, so a
 * file left by one row or test is still there for the next. In the expected results, exit code 2
 * goes with refused arguments, 3 with a port that does not exist, and 4 with files or text that
 * cannot be read, used or written.
 */
#include "CliProjects.h"
#include "CliRun.h"
#include "PtyPair.h"
#include "ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>



namespace {

using Projects = CCliProjects;

CCliRun RunCli(const QStringList& arguments, const QByteArray& input = {}, const QString& strOutputFile = {})
{
    return CCliRun::Run(arguments, input, strOutputFile);
}


// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// proves something only when one side is known to hold bytes. Tests that must tell a missing file
// apart ask QFile::exists.
QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates an existing file. The local QFile closes on return, so a program started afterwards
// finds the bytes on disk.
bool WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes bytes into a named pipe from a thread, as another program would,
// once a reader has opened it; gives up after a few seconds without one.
class CPipeWriter
{
public:
    // Path and bytes are captured by value, so the thread does not depend on the caller's objects.
    // It starts at once, before the reader exists, which is why it has to poll.
    CPipeWriter(const QString& strFifo, const QByteArray& bytes)
        : m_thread([strFifo, bytes] {
            int fd = -1;
            for (int nTry = 0; nTry < 500 && fd < 0; ++nTry) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has it
                // open for reading. A blocking open would wait without end if the program never
                // opened the pipe, and the join in the destructor would then hang the test. The
                // limit is 500 tries of 10 ms, about 5 seconds.
                fd = ::open(QFile::encodeName(strFifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (fd < 0)
                return;
            ::fcntl(fd, F_SETFL, 0);
            // The status flags were cleared just above, so writes block again. Otherwise a project
            // larger than the pipe's free space would end in EAGAIN, and the reader would get only
            // part of it.
            for (qsizetype nDone = 0; nDone < bytes.size();) {
                // write may take fewer bytes than offered, so each turn continues from nDone. The
                // close after the loop is what gives the reader its end of file.
                const ssize_t nWritten = ::write(fd, bytes.constData() + nDone, size_t(bytes.size() - nDone));
                if (nWritten <= 0)
                    break;
                nDone += nWritten;
            }
            ::close(fd);
        })
    {
    }
    // A std::thread destroyed while still joinable ends the whole process, so the join is
    // required. It also guarantees that the pipe is no longer in use once the writer's scope is
    // left.
    ~CPipeWriter() { m_thread.join(); }

private:
    std::thread m_thread;
};

} // namespace

// Qt Test calls the private slots as tests in the order declared, and runs a slot ending in _data
// first to fill the table for its namesake. One object serves the whole run, so m_dir is not
// emptied between tests.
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
    void importOnAFullDiskKeepsTheFile();
    void importOntoAPipeLeavesIt();
    void endlessInputIsRefused();
    void exportReadsItsInputOnce_data();
    void exportReadsItsInputOnce();
    void linesToAFullDisk();
    void cannotOpenSaysWhy_data();
    void cannotOpenSaysWhy();
    void linesMarksASplitLine();
    void unrepresentableNameIsRefused();
    void saveByRootKeepsOwnerAndMode();
    void standardStreams_data();
    void standardStreams();
    void ownInputIsRefused_data();
    void ownInputIsRefused();
    void binaryIsNotWrittenToATerminal_data();
    void binaryIsNotWrittenToATerminal();

private:
    // Removed with its contents when the test object goes. Because it is shared, a new test should
    // pick a file name not used elsewhere, above all where a test checks that a file does not
    // exist.
    QTemporaryDir m_dir;
};

// The general help is only searched for its words, while the usage of a subcommand must be the
// very first line. For upload the usage puts --port before the command name, the same order the
// upload rows further down use.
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

// Pins the text format itself. The round-trip tests would not notice a wrong spelling that import
// reads back just as wrongly.
void TestCliFiles::exportWritesTheText()
{
    const CCliRun run = RunCli({QStringLiteral("export"), Projects::Fixture("long-and-chinese.tvk")});
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strErr.isEmpty());
    QVERIFY(run.m_strOut.startsWith("# DELVA project"));
    QVERIFY(run.m_strOut.contains("lfFaceName = \"宋体\"\n"));
    QVERIFY(run.m_strOut.contains("label = \"投影机开\"\n"));
    // The doubled backslashes expect the escapes as visible text: a carriage return and line feed
    // must appear as \x0d\x0a, not as raw bytes that would break the line in two.
    QVERIFY(run.m_strOut.contains("command = \"PWR ON\\x0d\\x0a\"\n"));
    QVERIFY(run.m_strOut.contains("[record 23]\n"));
}

void TestCliFiles::roundTripGivesTheSameFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("standardInput");
    QTest::newRow("default") << Projects::Fixture("default.tvk") << false;
    QTest::newRow("Chinese and odd bytes") << Projects::Fixture("long-and-chinese.tvk") << false;
    QTest::newRow("Chinese and odd bytes, standard input") << Projects::Fixture("long-and-chinese.tvk") << true;
    QTest::newRow("first record renumbered") << Projects::Fixture("renumbered-first-05.tvk") << false;
}

// Exports a fixture, imports the text again from a file or from standard input, and compares the
// result byte for byte with the fixture. The rows reuse the same two file names, so from the
// second row on the import also replaces an existing project. The space in the output name is
// deliberate input too: it must arrive as one argument.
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
        const CCliRun exported = RunCli({QStringLiteral("export"), Projects::Fixture(pszFixture)});
        QCOMPARE(exported.m_nExitCode, 0);
        QVERIFY2(exported.m_strErr.contains("in an unusual form"), pszFixture);
        QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strOutput, exported.m_strOut).m_nExitCode, 0);
        // The file must differ from the fixture; if it did not, the fixture would not be in an
        // unusual form and the test would prove nothing.
        QVERIFY(FileBytes(strOutput) != FileBytes(Projects::Fixture(pszFixture)));
        // The second export shows that the rewritten file is stable: it gives the same text as the
        // first, this time without the notice on standard error.
        const CCliRun again = RunCli({QStringLiteral("export"), strOutput});
        QCOMPARE(again.m_strOut, exported.m_strOut);
        QVERIFY(again.m_strErr.isEmpty());
    }
}

// Compares the whole listing, so a missing, extra or reordered row fails. The expected text has 25
// rows: the first with its own content, 17 from the loop, then seven written out.
void TestCliFiles::linesOfARenumberedProject()
{
    const CCliRun run = RunCli({QStringLiteral("lines"), Projects::Fixture("renumbered-first-05.tvk")});
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strErr.isEmpty());
    QByteArray expected(" 1 /2+05A1B2;\n");
    for (int nKey = 2; nKey <= 18; ++nKey) {
        // The same number is padded in two ways: with a space in the row label and with a zero in
        // the command. Key 2 gives " 2 /1+02;" and key 10 gives "10 /1+10;".
        const QByteArray strNumber = QByteArray::number(nKey);
        expected += strNumber.rightJustified(2) + " /1+" + strNumber.rightJustified(2, '0') + ";\n";
    }
    expected += "19 /*+19;\n20 /*+20;\n21 /*+21;\n22 /*+22;\n23 /*+23;\n24 /+2702;\n25 /+2812;\n";
    QCOMPARE(run.m_strOut, expected);
}

// Imports the edited project first, then checks three rows of its listing: one with bytes outside
// ASCII, which must come out as visible \x escapes, and two with text after the key number.
void TestCliFiles::linesOfAnEditedProject()
{
    const QString strProject = m_dir.filePath(QStringLiteral("edited.tvk"));
    QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strProject, Projects::EditedProjectText()).m_nExitCode, 0);
    const CCliRun run = RunCli({QStringLiteral("lines"), strProject});
    QCOMPARE(run.m_nExitCode, 0);
    const QList<QByteArray> rows = run.m_strOut.split('\n');
    // The listing ends with a newline, so splitting 25 rows gives 26 pieces, the last one empty.
    // Indexes count from 0: rows.at(6) is the row labelled 7.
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
    QTest::addColumn<int>("exitCode");

    const QString strMissing = m_dir.filePath(QStringLiteral("missing.tvk"));
    // A valid export is the base of the broken texts, so each of those has one fault and the
    // message can only be about that one. QByteArray(text) makes a copy because replace and append
    // change their object in place.
    const QByteArray text = RunCli({QStringLiteral("export"), Projects::Fixture("default.tvk")}).m_strOut;
    const QByteArray badValue = QByteArray(text).replace("lfWeight = 0\n", "lfWeight = heavy\n");
    const QByteArray stray = QByteArray(text).append("group = 1\n");
    const int nStrayLine = int(stray.count('\n'));
    const QStringList toOutput{QStringLiteral("-o"), m_dir.filePath(QStringLiteral("out.tvk"))};

    // Three parts are expected in this order: what failed, the system's reason, and the path. Rows
    // that do not care about the reason give only the first part, since the test looks for the
    // message anywhere in standard error.
    QTest::newRow("export, missing file") << (QStringList{QStringLiteral("export"), strMissing}) << QByteArray()
                                          << ("Cannot open the project file.\nNo such file or directory\n"
                                              + strMissing.toUtf8()) << 4;
    QTest::newRow("export, damaged file") << (QStringList{QStringLiteral("export"), Projects::Fixture("reject-schema-2.tvk")})
                                          << QByteArray() << QByteArray("The project file has a wrong schema.") << 4;
    QTest::newRow("lines, missing file") << (QStringList{QStringLiteral("lines"), strMissing}) << QByteArray()
                                         << QByteArray("Cannot open the project file.") << 4;
    QTest::newRow("lines, file cut short") << (QStringList{QStringLiteral("lines"), Projects::Fixture("cut-in-label.tvk")})
                                           << QByteArray() << QByteArray("The project file ends before") << 4;
    QTest::newRow("import, bad value") << Args({"import", "-"}) + toOutput << badValue
                                       << QByteArray("Line 9 of the project text: bad value for [font] lfWeight.\n"
                                                     "(standard input)") << 4;
    QTest::newRow("import, line given twice") << Args({"import", "-"}) + toOutput << stray
                                              << "Line " + QByteArray::number(nStrayLine)
            + " of the project text: [record 23] group is given twice." << 4;
    QTest::newRow("import, not a project") << Args({"import", "-"}) + toOutput << QByteArray("hello\n")
                                           << QByteArray("Line 1 of the project text is not understood: hello") << 4;
    QTest::newRow("import, missing text") << Args({"import"}) + QStringList{strMissing} + toOutput << QByteArray()
                                          << ("Cannot read the project text: No such file or directory\n"
                                              + strMissing.toUtf8()) << 4;
    QTest::newRow("import, cannot create")
        << Args({"import", "-", "-o", "/no-such-folder/out.tvk"}) << text
        << QByteArray("Cannot create the project file.\nNo such file or directory\n/no-such-folder/out.tvk") << 4;
    QTest::newRow("import, line end in a command")
        << Args({"import", "-"}) + toOutput << Projects::WithField(text, 7, "command", "\"x;/1+06EV\"")
        << QByteArray("of the project text: [record 7] command holds \";\", which ends a line on the panel.") << 4;
    // From here on the arguments themselves are wrong, so the expected code changes from 4 to 2.
    // The text passed as input is valid, which leaves the missing option as the only reason to
    // fail.
    QTest::newRow("import without -o") << Args({"import", "-"}) << text << QByteArray("-o FILE.tvk is required") << 2;
    QTest::newRow("export without a file") << Args({"export"}) << QByteArray()
                                           << QByteArray("delva-cli export: FILE.tvk is required") << 2;
    QTest::newRow("export of two files") << Args({"export", "a.tvk", "b.tvk"}) << QByteArray()
                                         << QByteArray("unexpected argument 'b.tvk'") << 2;
}

// Beyond code and message, a failure must leave standard output empty and must not create out.tvk.
// That name is used in m_dir by these rows only; if one row did create it, the later rows would
// fail as well.
void TestCliFiles::fileCommandFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    QFETCH(int, exitCode);
    const CCliRun run = RunCli(arguments, input);
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    QVERIFY(run.m_strOut.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out.tvk"))));
}

// The file already there holds a different project from the one being imported, so even a partly
// written result would show in the final comparison.
void TestCliFiles::failedImportLeavesTheFileAlone()
{
    const QString strOutput = m_dir.filePath(QStringLiteral("kept.tvk"));
    QVERIFY(QFile::copy(Projects::Fixture("long-and-chinese.tvk"), strOutput));
    const QByteArray text = RunCli({QStringLiteral("export"), Projects::Fixture("default.tvk")}).m_strOut;
    // Keeps what stands before the header of record 12. The remaining text is well formed line by
    // line, so the fault is that records are missing, not that a line is bad.
    const QByteArray cut = text.left(text.indexOf("[record 12]"));
    const CCliRun run = RunCli(Args({"import", "-", "-o"}) << strOutput, cut);
    QCOMPARE(run.m_nExitCode, 4);
    QVERIFY2(run.m_strErr.contains("[record 12] is missing"), run.m_strErr);
    QCOMPARE(FileBytes(strOutput), FileBytes(Projects::Fixture("long-and-chinese.tvk")));
}

// /dev/full can be opened but fails writes with "No space left on device". Output held in a buffer
// may meet that error only when it is flushed, so the exit code shows whether the program still
// notices it then.
void TestCliFiles::exportToAFullDisk()
{
    const CCliRun run = RunCli({QStringLiteral("export"), Projects::Fixture("default.tvk")}, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.m_nExitCode, 4);
    QCOMPARE(run.m_strErr, QByteArray("Cannot write to standard output: No space left on device\n"));
}

// The operating system itself refuses the bytes: a file-size limit in the
// child (for root too), with SIGXFSZ ignored so that the write just fails,
// as on a full disk. The project is small enough to sit in a write buffer.
void TestCliFiles::importOnAFullDiskKeepsTheFile()
{
    const QString strOutput = m_dir.filePath(QStringLiteral("full.tvk"));
    QVERIFY(QFile::copy(Projects::Fixture("default.tvk"), strOutput));
    const QByteArray before = FileBytes(strOutput);
    QProcess process;
    // The modifier runs in the child between fork and exec, so the limit does not touch the test
    // process. Both the limit and the ignored signal survive exec. Left at its default, SIGXFSZ
    // would kill the child before it could report anything.
    process.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 64 bytes, less than a project needs. Pipes are not subject
        // to RLIMIT_FSIZE, so the error message still gets through.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(DELVA_CLI_PATH), Args({"import", "-", "-o"}) << strOutput);
    process.write(Projects::EditedProjectText());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 4);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.startsWith("Writing the project file failed. The earlier file is unchanged.\nFile too large\n"), err);
    QCOMPARE(FileBytes(strOutput), before);
    // The pattern also matches longer names, so a temporary file such as full.tvk.abc left beside
    // the project would make the list longer than one entry.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("full.tvk*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("full.tvk")});
}

// A pipe, and where this user may make one, a device node like /dev/null's
// (made here, so that a fault could never replace the system's own).
void TestCliFiles::importOntoAPipeLeavesIt()
{
    const QString strFifo = m_dir.filePath(QStringLiteral("fifo.tvk"));
    QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    QStringList targets{strFifo};
    const QString strDevice = m_dir.filePath(QStringLiteral("null.tvk"));
    // Making a device node needs privileges. Where mknod fails, the pipe alone is tested, and that
    // is not an error.
    if (::mknod(QFile::encodeName(strDevice).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets << strDevice;
    for (const QString& strTarget : targets) {
        // Nobody reads the pipe, so a plain blocking open for writing would wait for a reader.
        // Getting an exit code at all shows that the import did not get stuck there.
        const CCliRun run = RunCli(Args({"import", "-", "-o"}) << strTarget, Projects::EditedProjectText());
        QCOMPARE(run.m_nExitCode, 4);
        QCOMPARE(run.m_strErr, "The target is not a regular file (it is a device or a pipe). Nothing was written.\n"
                     + strTarget.toUtf8() + '\n');
        // Checks the type, not just the existence: saving by renaming a new file over the target
        // would leave a regular file under the same name.
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(strTarget).constData(), &info), 0);
        QVERIFY(strTarget == strFifo ? S_ISFIFO(info.st_mode) : S_ISCHR(info.st_mode));
        QFile::remove(strTarget);
    }
}

// An endless standard input (as from "yes") is read no further than the
// limit and refused.
void TestCliFiles::endlessInputIsRefused()
{
    const QString strOutput = m_dir.filePath(QStringLiteral("endless.tvk"));
    QProcess process;
    // /dev/zero never reports an end of file, so a program that reads until the end would not
    // finish. waitForFinished then gives up after its default 30 seconds and the test fails
    // instead of hanging.
    process.setStandardInputFile(QStringLiteral("/dev/zero"));
    process.start(QStringLiteral(DELVA_CLI_PATH), Args({"import", "-", "-o"}) << strOutput);
    QVERIFY(process.waitForFinished());
    // exitCode means something only after a normal exit, so a crash or a kill for using too much
    // memory has to be ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 4);
    QCOMPARE(process.readAllStandardError(),
             QByteArray("The project text is larger than 16 MiB, more than any project can be. Nothing was read.\n"
                        "(standard input)\n"));
    QVERIFY(!QFile::exists(strOutput));
}

// A pipe can be read only once; so can standard input. Reading the file a
// second time to compare hung on a pipe and saw nothing on standard input.
void TestCliFiles::exportReadsItsInputOnce_data()
{
    QTest::addColumn<bool>("namedPipe");
    QTest::newRow("named pipe") << true;
    QTest::newRow("/dev/stdin") << false;
}

void TestCliFiles::exportReadsItsInputOnce()
{
    QFETCH(bool, namedPipe);
    const QByteArray project = FileBytes(Projects::Fixture("long-and-chinese.tvk"));
    // The export of the ordinary file is the reference: the same bytes through a pipe or
    // /dev/stdin must give the same text.
    const QByteArray expected = RunCli({QStringLiteral("export"), Projects::Fixture("long-and-chinese.tvk")}).m_strOut;
    CCliRun run;
    if (namedPipe) {
        const QString strFifo = m_dir.filePath(QStringLiteral("export.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
        {
            // The writer must exist before RunCli, which returns only with the finished result.
            // The inner scope then joins the thread before the pipe is removed.
            const CPipeWriter writer(strFifo, project);
            run = RunCli({QStringLiteral("export"), strFifo});
        }
        QFile::remove(strFifo);
    } else {
        // Here /dev/stdin is an ordinary path for the program to open, unlike "-", which
        // standardStreams covers.
        run = RunCli(Args({"export", "/dev/stdin"}), project);
    }
    QCOMPARE(run.m_nExitCode, 0);
    // An empty standard error matters here: a second read that found nothing would differ from the
    // project and could bring up the notice about an unusual form.
    QCOMPARE(run.m_strErr, QByteArray());
    QCOMPARE(run.m_strOut, expected);
}

void TestCliFiles::linesToAFullDisk()
{
    const CCliRun run = RunCli({QStringLiteral("lines"), Projects::Fixture("default.tvk")}, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.m_nExitCode, 4);
    QCOMPARE(run.m_strErr, QByteArray("Cannot write to standard output: No space left on device\n"));
}

void TestCliFiles::cannotOpenSaysWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<bool>("rootOpensIt");

    const QString strLoop = m_dir.filePath(QStringLiteral("loop.tvk"));
    // The link points to itself, so resolving it never reaches a file and the system reports too
    // many levels.
    QFile::link(strLoop, strLoop);
    const QString strLocked = m_dir.filePath(QStringLiteral("locked.tvk"));
    QFile::copy(Projects::Fixture("default.tvk"), strLocked);
    // The owner keeps write permission only, so reading is denied to an ordinary user. Root is not
    // held back by mode bits, hence the true in this row's last column.
    QFile::setPermissions(strLocked, QFileDevice::WriteOwner);
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("gone.tvk")) << QByteArray("No such file or directory")
                             << false;
    QTest::newRow("a folder") << m_dir.path() << QByteArray("is a directory") << false;
    QTest::newRow("a symbolic link loop") << strLoop << QByteArray("Too many levels of symbolic links") << false;
    QTest::newRow("no permission") << strLocked << QByteArray("Permission denied") << true;
}

// Tries export, lines and upload on each bad path and expects the same three lines from all of
// them: the message, the reason and the path.
void TestCliFiles::cannotOpenSaysWhy()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, reason);
    QFETCH(bool, rootOpensIt);
    if (rootOpensIt && ::geteuid() == 0)
        QSKIP("root reads any file");
    // upload reads the file before it opens its port.
    for (const QStringList& command : {Args({"export"}), Args({"lines"}), Args({"--port", "/dev/null", "upload"})}) {
        const CCliRun run = RunCli(QStringList(command) << file);
        QCOMPARE(run.m_nExitCode, 4);
        // value() gives an empty array for a line that is not there, so output that is too short
        // fails the comparison, where at() would stop the program on an assertion.
        const QList<QByteArray> lines = run.m_strErr.split('\n');
        QCOMPARE(lines.value(0), QByteArray("Cannot open the project file."));
        QVERIFY2(lines.value(1).contains(reason), run.m_strErr);
        QCOMPARE(lines.value(2), file.toUtf8());
    }
}

// "Check before uploading": the listing shows the line a ";" would split and
// fails as the upload would.
void TestCliFiles::linesMarksASplitLine()
{
    // import refuses such a command; a damaged file or another program can
    // still hold one.
    CProject project;
    // The array counts from 0, so element 6 is the key shown as 07. The project is saved directly
    // through CProjectFile because the import command would refuse it.
    project.m_keys[6].m_strCommand = "A;B";
    const QString strProject = m_dir.filePath(QStringLiteral("split.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, project).Succeeded());
    const CCliRun listing = RunCli({QStringLiteral("lines"), strProject});
    QCOMPARE(listing.m_nExitCode, 4);
    const QList<QByteArray> rows = listing.m_strOut.split('\n');
    QCOMPARE(rows.size(), 26);
    QVERIFY2(rows.at(6).endsWith("A;B;  <- split by ';': upload refuses this file"), rows.at(6));
    // Exactly one row may carry the mark, so rows whose only ";" is the one that ends them must
    // stay unmarked.
    QCOMPARE(std::count_if(rows.cbegin(), rows.cend(), [](const QByteArray& row) { return row.contains("<-"); }), 1);
    QCOMPARE(listing.m_strErr,
             QByteArray("Key 07's command holds \";\", which ends a line on the panel. Nothing was sent.\n"));
}

// A GBK name from a Chinese Windows zip, on a UTF-8 system: never written
// under another name.
void TestCliFiles::unrepresentableNameIsRefused()
{
    // A folder of its own, so that the check at the end can demand that it is completely empty,
    // hidden files included.
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // QProcess takes its arguments as QString and could not pass these bytes on unchanged. The
    // shell's printf makes them from octal: 262 is 0xB2 and 342 is 0xE2, the two bytes the message
    // must show. The program path arrives as $0, and exec puts the program in the shell's place,
    // so exit code and streams are its own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" import - -o \"$(printf '\\262\\342.tvk')\""),
                   QStringLiteral(DELVA_CLI_PATH)});
    process.write(Projects::EditedProjectText());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 2);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("the argument \\xB2\\xE2.tvk holds bytes that are not valid in this system's character set"),
             err);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A project of the installer's, saved again by root (sudo delva-cli import):
// still the installer's, with its mode.
void TestCliFiles::saveByRootKeepsOwnerAndMode()
{
    if (::geteuid() != 0)
        QSKIP("only root can save over another user's file");
    const QString strProject = m_dir.filePath(QStringLiteral("users.tvk"));
    QVERIFY(QFile::copy(Projects::Fixture("default.tvk"), strProject));
    const QByteArray strPath = QFile::encodeName(strProject);
    // chown takes plain numbers, so no such user or group has to exist. Neither is 0, so a file
    // newly created by root and left that way would be noticed.
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 4322;
    constexpr mode_t kMode = 0640;
    QCOMPARE(::chown(strPath.constData(), kUser, kGroup), 0);
    QCOMPARE(::chmod(strPath.constData(), kMode), 0);
    const CCliRun run = RunCli(Args({"import", "-", "-o"}) << strProject, Projects::EditedProjectText());
    QCOMPARE(run.m_nExitCode, 0);
    struct stat info{};
    QCOMPARE(::stat(strPath.constData(), &info), 0);
    QCOMPARE(info.st_uid, kUser);
    QCOMPARE(info.st_gid, kGroup);
    // st_mode also holds the file type; the mask leaves the permission bits with setuid, setgid
    // and sticky.
    QCOMPARE(info.st_mode & 07777, kMode);
    // Owner and mode would also be right if nothing had been saved. Comparing with a fresh import
    // of the same text proves that the new content is in the file.
    const QString strFresh = m_dir.filePath(QStringLiteral("fresh.tvk"));
    QCOMPARE(RunCli(Args({"import", "-", "-o"}) << strFresh, Projects::EditedProjectText()).m_nExitCode, 0);
    QCOMPARE(FileBytes(strProject), FileBytes(strFresh));
}

// "-" is standard input wherever a file is read, standard output wherever
// one is written.
void TestCliFiles::standardStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // Holds only the expected beginning of standard output: "%PDF" is enough to recognise a
    // report, and a row with an empty value leaves the output unchecked.
    QTest::addColumn<QByteArray>("output");

    const QString strProject = Projects::Fixture("long-and-chinese.tvk");
    const QByteArray project = FileBytes(strProject);
    const QByteArray text = RunCli({QStringLiteral("export"), strProject}).m_strOut;
    const QByteArray site = "[hall]\nport = /dev/no-such-panel\nproject = " + strProject.toUtf8() + "\n";
    QTest::newRow("export -") << Args({"export", "-"}) << project << 0 << text;
    QTest::newRow("lines -") << Args({"lines", "-"}) << project << 0 << QByteArray(" 1 /");
    QTest::newRow("import - -o -") << Args({"import", "-", "-o", "-"}) << text << 0 << project;
    QTest::newRow("report of a project -") << Args({"report", "-", "-o", "-"}) << project << 0 << QByteArray("%PDF");
    QTest::newRow("report of a site -") << Args({"report", "-", "-o", "-"}) << site << 0 << QByteArray("%PDF");
    // This row and the next differ only in their input. A readable project gets as far as the
    // missing port and gives 3; empty input fails while being read and gives 4, before the port
    // matters.
    QTest::newRow("upload -") << Args({"--port", "/dev/no-such-panel", "upload", "-"}) << project << 3 << QByteArray();
    QTest::newRow("upload of nothing") << Args({"--port", "/dev/no-such-panel", "upload", "-"}) << QByteArray() << 4
                                       << QByteArray();
    QTest::newRow("site check -") << Args({"site", "check", "-"}) << site << 3
                                  << QByteArray("panel");
}

void TestCliFiles::standardStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const CCliRun run = RunCli(arguments, input);
    QCOMPARE(run.m_nExitCode, exitCode);
    QVERIFY2(run.m_strOut.startsWith(output), run.m_strOut.left(200) + "\n" + run.m_strErr);
    // A program that took "-" for an ordinary name would have created a file called that; it is
    // looked for in the working directory of the test.
    QVERIFY(!QFile::exists(QStringLiteral("-")));
}

// One slip of tab completion must not turn the project into its report.
void TestCliFiles::ownInputIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The file whose bytes must be the same before and after the run. For the link and the other
    // spelling it is the real project, not the name given after -o.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QByteArray>("message");

    const QString strProject = m_dir.filePath(QStringLiteral("own.tvk"));
    // QFile::copy does not overwrite, so an earlier file has to go first. The same holds for the
    // link below, since QFile::link fails when the name is taken.
    QFile::remove(strProject);
    QFile::copy(Projects::Fixture("default.tvk"), strProject);
    const QString strText = m_dir.filePath(QStringLiteral("own.txt"));
    WriteFile(strText, RunCli({QStringLiteral("export"), strProject}).m_strOut);
    const QString strSite = m_dir.filePath(QStringLiteral("own.site"));
    WriteFile(strSite, "[hall]\nport = /dev/no-such-panel\nproject = own.tvk\n");
    const QString strResults = m_dir.filePath(QStringLiteral("own.json"));
    WriteFile(strResults, "[]\n");
    const QString strLink = m_dir.filePath(QStringLiteral("own-link.tvk"));
    QFile::remove(strLink);
    QFile::link(strProject, strLink);
    // Names the same file through other text, so comparing the paths as strings would miss it. The
    // folder sub has to exist, because the system looks up each part of a path, even one that ".."
    // leaves again.
    const QString strOtherSpelling = m_dir.path() + QStringLiteral("/./sub/../own.tvk");
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    const QByteArray isTheInput("is the input");

    QTest::newRow("report over its project") << (Args({"report"}) << strProject << QStringLiteral("-o") << strProject) << strProject
                                             << isTheInput;
    QTest::newRow("import over its text") << (Args({"import"}) << strText << QStringLiteral("-o") << strText) << strText
                                          << isTheInput;
    QTest::newRow("site JSON over the site") << (Args({"site", "check"}) << strSite << QStringLiteral("--json") << strSite) << strSite
                                             << isTheInput;
    QTest::newRow("report over its results")
        << (Args({"report"}) << strSite << QStringLiteral("--results") << strResults << QStringLiteral("-o") << strResults) << strResults
        << isTheInput;
    QTest::newRow("through a link") << (Args({"report"}) << strProject << QStringLiteral("-o") << strLink) << strProject
                                    << isTheInput;
    QTest::newRow("another spelling") << (Args({"report"}) << strProject << QStringLiteral("-o") << strOtherSpelling) << strProject
                                      << isTheInput;
    // A different refusal: two inputs both ask for standard input. The output name is new, so only
    // the doubled "-" can be the reason, and the test checks that twice.pdf was not created.
    QTest::newRow("standard input twice")
        << (Args({"report", "-", "--results", "-", "-o"}) << m_dir.filePath(QStringLiteral("twice.pdf"))) << strProject
        << QByteArray("standard input (-) can be read only once");
}

void TestCliFiles::ownInputIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kept);
    QFETCH(QByteArray, message);
    // Read before the run, since the refusal has to come before the output is opened: opening it
    // for writing could already empty the file.
    const QByteArray before = FileBytes(kept);
    const CCliRun run = RunCli(arguments);
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(run.m_strErr.contains(message), run.m_strErr);
    // The hint to try the help marks this as a usage error, in line with exit code 2.
    QVERIFY2(run.m_strErr.contains("Try 'delva-cli "), run.m_strErr);
    QCOMPARE(FileBytes(kept), before);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("twice.pdf"))));
}

void TestCliFiles::binaryIsNotWrittenToATerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");

    const QByteArray text = RunCli({QStringLiteral("export"), Projects::Fixture("default.tvk")}).m_strOut;
    QTest::newRow("import -o -") << Args({"import", "-", "-o", "-"}) << text
                                 << QByteArray("delva-cli import: a project file is binary and standard output is a "
                                               "terminal");
    QTest::newRow("report -o -") << (Args({"report"}) << Projects::Fixture("default.tvk") << QStringLiteral("-o")
                                                      << QStringLiteral("-"))
                                 << QByteArray() << QByteArray("delva-cli report: a PDF is binary");
}

// Standard output on a terminal: the bytes would only fill it with noise.
void TestCliFiles::binaryIsNotWrittenToATerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    const CPtyPair terminal;
    QVERIFY(terminal.IsValid());
    // Encoded before the fork, so the child has only open and dup2 left to do. Between fork and
    // exec, work that allocates memory is best avoided.
    const QByteArray strTerminal = QFile::encodeName(terminal.SlavePath());
    QProcess process;
    // Runs after QProcess has set up its own redirections, so dup2 replaces the pipe on standard
    // output with the terminal. Standard error remains a pipe and can be read below. O_NOCTTY
    // keeps the terminal from becoming the child's controlling one.
    process.setChildProcessModifier([strTerminal] {
        const int fd = ::open(strTerminal.constData(), O_WRONLY | O_NOCTTY);
        if (fd >= 0)
            ::dup2(fd, STDOUT_FILENO);
    });
    process.start(QStringLiteral(DELVA_CLI_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 2);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.startsWith(message), err);
}

// Creates a QCoreApplication only, so the tests run without a display. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
