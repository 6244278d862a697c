/*
 * Runs the built simulator as a process of its own and talks to it over its pseudo-terminal with
 * CSerialPort. Exchange opens the port anew for each line, so a test with several lines also shows
 * that the simulator outlives a client that leaves. The fault rows compare what Read hands back,
 * after its quiet gap and its cut at a zero byte, and not the raw bytes sent. Refusals, help and
 * version go through a plain QProcess and are judged by exit status and output.
 */
#include "RecordingSink.h"
#include "SerialPort.h"
#include "SimulatorProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The path is a macro that has to expand to a string literal, since QStringLiteral takes nothing
// else.
const QString kSimulator = QStringLiteral(TOVIK_SIM_PATH);

// A simulator that does not answer costs 400 ms per exchange with these limits; at the default
// total it would cost over 20 s.
CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 400ms;
    return timeouts;
}

// Sends one line and returns the reply. The port lives for this call alone, so the next exchange
// can open the device again. An empty result stands for a failed open, a failed write or silence
// alike.
QByteArray Exchange(const QString& strPort, const QByteArray& strLine)
{
    CSerialPort port;
    QByteArray strReply;
    if (port.Open(strPort) && port.Write(strLine))
        port.Read(strReply);
    return strReply;
}

} // namespace

class TestSimulatorProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void servesItsPtyAcrossOpensAndCloses();
    void faultOptions_data();
    void faultOptions();
    void refusesBadOptions_data();
    void refusesBadOptions();
    void refusesToReplaceAFile();
    void refusedLinkKeepsTheLog();
    void replacesAStaleLink();
    void helpListsEveryOption();
    void versionIsShown();
};

void TestSimulatorProgram::init()
{
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
}

void TestSimulatorProgram::servesItsPtyAcrossOpensAndCloses()
{
    QTemporaryDir dir;
    const QString strLink = dir.filePath(QStringLiteral("tovik"));
    const QString strLog = dir.filePath(QStringLiteral("panel.log"));
    CSimulatorProcess simulator(kSimulator, {QStringLiteral("--link"), strLink, QStringLiteral("--log"), strLog});
    QVERIFY(simulator.SlavePath().startsWith(QStringLiteral("/dev/")));
    QCOMPARE(QFileInfo(strLink).symLinkTarget(), simulator.SlavePath());

    // This stores a command for 05, and the next exchange reads it back over a new connection, so
    // the simulator's state has to survive the close in between.
    QCOMPARE(Exchange(strLink, "/2+05A1B2;"), QByteArray("OK:05A1B2\r\n"));
    QCOMPARE(Exchange(strLink, "/+2505;"), QByteArray("A1B2\r\n"));
    // Bytes before the slash are skipped. The log entry checked below holds "/+2400;" without the
    // noise.
    QCOMPARE(Exchange(simulator.SlavePath(), "noise/+2400;"), QByteArray("TOVIK-23 simulator V1.0\r\n"));

    // A simulator that ran and was stopped gives 5, while refused options give 2, a refused link 4
    // and help 0. Stopping comes first because the link must be gone afterwards and the log is
    // read as a whole.
    QCOMPARE(simulator.Stop(), 5);
    QVERIFY(!QFileInfo(strLink).isSymLink());
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList entries = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three exchanges with a line and a reply each make six entries, so entry 4 is the third line.
    QCOMPARE(entries.size(), 6);
    // "line" is padded to the width of "reply", which is why two spaces follow it in the entries
    // checked below.
    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (line |reply) "));
    for (const QString& strEntry : entries)
        QVERIFY2(stamped.match(strEntry).hasMatch(), qPrintable(strEntry));
    QVERIFY(entries[0].endsWith(QStringLiteral(" line  /2+05A1B2;")));
    // The log shows CR and LF as visible escapes, so a reply stays on one line and splitting at
    // line feeds keeps the entries whole.
    QVERIFY(entries[1].endsWith(QStringLiteral(" reply OK:05A1B2\\r\\n")));
    QVERIFY(entries[4].endsWith(QStringLiteral(" line  /+2400;")));
}

void TestSimulatorProgram::faultOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QByteArray>>("replies");
    const QList<QByteArray> keyAndRate{"/1+05AB;", "/+2702;"};
    QTest::newRow("healthy") << QStringList() << keyAndRate
                             << QList<QByteArray>{"OK:05AB\r\n", "All Baud  rate: 9600\r\n"};
    QTest::newRow("instant") << QStringList{QStringLiteral("--instant")} << keyAndRate
                             << QList<QByteArray>{"OK:05AB\r\n", "All Baud  rate: 9600\r\n"};
    QTest::newRow("silent") << QStringList{QStringLiteral("--silent")} << keyAndRate << QList<QByteArray>{"", ""};
    QTest::newRow("wrong echo") << QStringList{QStringLiteral("--wrong-echo")} << keyAndRate
                                << QList<QByteArray>{"OK:05AB~\r\n", "All Baud  rate: 9600~\r\n"};
    // The zero byte sits halfway, and Read cuts the text there: 4 of the 9 characters of the first
    // reply remain and 11 of the 22 of the second.
    QTest::newRow("zero byte") << QStringList{QStringLiteral("--zero-byte")} << keyAndRate
                               << QList<QByteArray>{"OK:0", "All Baud  r"};
    QTest::newRow("stop after one") << QStringList{QStringLiteral("--stop-after"), QStringLiteral("1")} << keyAndRate
                                    << QList<QByteArray>{"OK:05AB\r\n", ""};
    // The second burst comes after the read has ended, so only one line is sent.
    QTest::newRow("burst gap") << QStringList{QStringLiteral("--burst-gap"), QStringLiteral("150")}
                               << QList<QByteArray>{"/1+05AB;"} << QList<QByteArray>{"OK:0"};
}

void TestSimulatorProgram::faultOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, replies);
    CSimulatorProcess simulator(kSimulator, options);
    QVERIFY(!simulator.SlavePath().isEmpty());
    // One simulator serves all lines of a row although each exchange opens the port again. The
    // "stop after one" row depends on this, as its count must carry over from the first exchange
    // to the second.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(Exchange(simulator.SlavePath(), lines[i]), replies[i]);
    QCOMPARE(simulator.Stop(), 5);
}

void TestSimulatorProgram::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("gap not a number") << QStringList{QStringLiteral("--burst-gap"), QStringLiteral("soon")};
    QTest::newRow("negative count") << QStringList{QStringLiteral("--stop-after"), QStringLiteral("-1")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--loud")};
    QTest::newRow("stray argument") << QStringList{QStringLiteral("COM1")};
    QTest::newRow("missing value") << QStringList{QStringLiteral("--log")};
    // A repeated option is refused outright; neither the first nor the last value wins.
    QTest::newRow("value given twice")
        << QStringList{QStringLiteral("--stop-after"), QStringLiteral("3"), QStringLiteral("--stop-after"),
                       QStringLiteral("9")};
}

void TestSimulatorProgram::refusesBadOptions()
{
    QFETCH(QStringList, options);
    QProcess process;
    process.start(kSimulator, options);
    // A simulator that accepted the options would keep running, so this wait would run out and
    // fail the test.
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(process.readAllStandardError().startsWith("tovik-sim: "));
}

void TestSimulatorProgram::refusesToReplaceAFile()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("precious"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    // Closing flushes the text to disk before the simulator looks at the path.
    file.close();
    QProcess process;
    process.start(kSimulator, {QStringLiteral("--link"), strPath});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 4);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

// The link is checked before the log file is opened (and emptied).
void TestSimulatorProgram::refusedLinkKeepsTheLog()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("precious"));
    const QString strLog = dir.filePath(QStringLiteral("yesterday.log"));
    // The file object ends with each pass, which closes and flushes it before the process starts.
    for (const QString& strFile : {strPath, strLog}) {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QProcess process;
    // The log option stands first on purpose: a program that acted on its options in the order
    // given would empty the log before it came to the refused link.
    process.start(kSimulator, {QStringLiteral("--log"), strLog, QStringLiteral("--link"), strPath});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 4);
    for (const QString& strFile : {strPath, strLog}) {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }
}

void TestSimulatorProgram::replacesAStaleLink()
{
    QTemporaryDir dir;
    const QString strLink = dir.filePath(QStringLiteral("tovik"));
    // The target does not exist, as after a simulator that ended without tidying up. A symbolic
    // link is replaced, whereas refusesToReplaceAFile shows that a regular file is not.
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/no-such-pty"), strLink));
    CSimulatorProcess simulator(kSimulator, {QStringLiteral("--instant"), QStringLiteral("--link"), strLink});
    QCOMPARE(QFileInfo(strLink).symLinkTarget(), simulator.SlavePath());
    QCOMPARE(Exchange(strLink, "/+2400;"), QByteArray("TOVIK-23 simulator V1.0\r\n"));
}

void TestSimulatorProgram::helpListsEveryOption()
{
    QProcess process;
    process.start(kSimulator, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    // "Exit status:" is no option but a heading that the help must contain as well.
    for (const char* pszOption : {"--instant", "--silent", "--wrong-echo", "--burst-gap", "--zero-byte",
                                  "--stop-after", "--log", "--link", "--help", "--version", "Exit status:"})
        QVERIFY2(help.contains(pszOption), pszOption);
    QVERIFY(help.startsWith("Usage: tovik-sim [options]\n"));
    // Keeps each help line within 79 characters so that it fits a terminal of 80 columns.
    for (const QByteArray& line : help.split('\n'))
        QVERIFY2(line.size() < 80, line);
}

void TestSimulatorProgram::versionIsShown()
{
    QProcess process;
    process.start(kSimulator, {QStringLiteral("--version")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // Checks the form and not the number, so a new version does not break the test.
    QVERIFY(QRegularExpression(QStringLiteral("^tovik-sim \\d+\\.\\d+\n$"))
                .match(QString::fromUtf8(process.readAllStandardOutput()))
                .hasMatch());
}

QTEST_GUILESS_MAIN(TestSimulatorProgram)
#include "tst_simulatorprogram.moc"
