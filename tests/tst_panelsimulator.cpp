/*
 * Drives the panel simulator without a serial line: a test hands complete lines to Answer and
 * compares the reply byte for byte. CLineFramer, which cuts a byte stream into such lines, is
 * tested apart from it through Frame. CPanelProtocol builds some of the lines and judges some of
 * the replies, which holds the simulator to the same rules as the sending side. A panel remembers
 * the commands it is given, so the order of lines within a test matters, and each test run makes
 * its own panel to start with empty keys.
 */
#include "LineFramer.h"
#include "PanelSimulator.h"
#include "PanelProtocol.h"

#include <QTest>

using namespace std::chrono_literals;

// Lets the options travel in a QVariant, which the test table needs for the options column of
// faults_data. It has to stand at global scope and ahead of that use.
Q_DECLARE_METATYPE(CSimulatorOptions)

namespace {

// Feeds one byte at a time, as a serial reader may get them. Feed hands out a line with the byte
// that completes it, so an unfinished rest is dropped together with the framer.
QList<QByteArray> Frame(const QByteArray& bytes)
{
    CLineFramer framer;
    QList<QByteArray> lines;
    for (char ch : bytes) {
        if (std::optional<QByteArray> strLine = framer.Feed(ch))
            lines << *strLine;
    }
    return lines;
}

// Sets the two reply faults and leaves the other options at their defaults.
CSimulatorOptions Faults(bool bWrongEcho, bool bZeroByte)
{
    CSimulatorOptions options;
    options.m_bWrongEcho = bWrongEcho;
    options.m_bZeroByte = bZeroByte;
    return options;
}

} // namespace

class TestPanelSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void overlongLineIsDropped();
    void replies_data();
    void replies();
    void replyToKeyLineIsAcknowledged_data();
    void replyToKeyLineIsAcknowledged();
    void keyQueryReturnsStoredCommand_data();
    void keyQueryReturnsStoredCommand();
    void keyQueryInKeyReplyForm();
    void listingShowsWhatKeysHold();
    void listingStaysWithinOneRead();
    void faults_data();
    void faults();
    void silentPanelStillStores();
    void stopAfterAnswersThatManyLines();
};

// A line runs from '/' to the next ';', both included; bytes outside that are skipped.
void TestPanelSimulator::framing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("one line") << QByteArray("/1+05A;") << QList<QByteArray>{"/1+05A;"};
    QTest::newRow("two lines") << QByteArray("/1+05A;/+2400;") << QList<QByteArray>{"/1+05A;", "/+2400;"};
    // The second ';' and the "zz" come after the line has ended, so they are noise just like the
    // bytes before the '/'.
    QTest::newRow("noise between lines") << QByteArray("xx\r\n/+2400;;zz") << QList<QByteArray>{"/+2400;"};
    // A '/' within a line is part of the command and does not start the line again.
    QTest::newRow("slash inside a line") << QByteArray("/1+05a/b;") << QList<QByteArray>{"/1+05a/b;"};
    QTest::newRow("unfinished line") << QByteArray("/1+05A") << QList<QByteArray>{};
    // The length 8 is given because a QByteArray made from a plain C string would stop at the zero
    // byte.
    QTest::newRow("zero byte inside") << QByteArray("/1+05\0A;", 8) << QList<QByteArray>{QByteArray("/1+05\0A;", 8)};
}

void TestPanelSimulator::framing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(Frame(bytes), lines);
}

void TestPanelSimulator::overlongLineIsDropped()
{
    // With '/' and ';' around the filler the line is two bytes over kMaxLineLength. The short line
    // behind it shows that the framer finds its way back after dropping the long one.
    const QByteArray strLong = '/' + QByteArray(CLineFramer::kMaxLineLength, 'x') + ';';
    QCOMPARE(Frame(strLong + "/+2400;"), QList<QByteArray>{"/+2400;"});
}

// Lines the panel does not understand get an error reply instead of silence. The rows for groups 0
// and 6 lie on either side of the accepted range 1 to 5.
void TestPanelSimulator::replies_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("ordinary key") << QByteArray("/2+05A1B2;") << QByteArray("OK:05A1B2\r\n");
    QTest::newRow("ordinary key, empty command") << QByteArray("/1+05;") << QByteArray("OK:05\r\n");
    // The '+' and ':' inside the command are plain text; the first '+' alone separates the group
    // from the key number.
    QTest::newRow("command with plus and colon") << QByteArray("/1+18a+b:c;") << QByteArray("OK:18a+b:c\r\n");
    QTest::newRow("GBK command") << QByteArray("/1+07\xbf\xaa;") << QByteArray("OK:07\xbf\xaa\r\n");
    QTest::newRow("centre key") << QByteArray("/*+19MENU;") << QByteArray("OK:19MENU\r\n");
    QTest::newRow("minus, second command") << QByteArray("/*+21VOL-;") << QByteArray("OK:21VOL-\r\n");
    QTest::newRow("plus, second command") << QByteArray("/*+23VOL+;") << QByteArray("OK:23VOL+\r\n");
    // The reply names 9600 whatever index was sent, here 6, because the acceptance rule for key 27
    // compares with that fixed text.
    QTest::newRow("all areas, any rate") << QByteArray("/+2706;") << QByteArray("All Baud  rate: 9600\r\n");
    // The reply says area 1 even though area 3 was set; the rule for key 28 expects that text.
    QTest::newRow("area 3, any rate") << QByteArray("/+2831;") << QByteArray("Baud  rate of area 1:  9600\r\n");
    QTest::newRow("version") << QByteArray("/+2400;") << QByteArray("TOVIK-23 simulator V1.0\r\n");
    // A key with nothing stored is answered with a bare line end, so the asker can tell it from a
    // panel that is silent.
    QTest::newRow("key query, nothing stored") << QByteArray("/+2507;") << QByteArray("\r\n");
    QTest::newRow("error: group 0") << QByteArray("/0+05A;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: group 6") << QByteArray("/6+05A;") << QByteArray("ERR:-- unknown line\r\n");
    // Keys 19 to 23 need the '*' form and ordinary keys need a group, so this row and the next are
    // refused for the wrong pairing of form and key.
    QTest::newRow("error: key 19 as ordinary") << QByteArray("/1+19A;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: key 05 as two-command") << QByteArray("/*+05A;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: no key number") << QByteArray("/1+;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: key query without number") << QByteArray("/+25;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: key query 28") << QByteArray("/+2528;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: version with other body") << QByteArray("/+2401;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: unknown") << QByteArray("/hello;") << QByteArray("ERR:-- unknown line\r\n");
    QTest::newRow("error: empty line") << QByteArray("/;") << QByteArray("ERR:-- unknown line\r\n");
}

void TestPanelSimulator::replies()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    CPanelSimulator panel;
    // The expected bytes are wrapped in an optional so that no answer at all fails the comparison
    // instead of passing for an empty reply.
    QCOMPARE(panel.Answer(line), std::optional<QByteArray>(reply));
}

// The simulator must satisfy the program's own acceptance rule for every line
// form the program sends.
void TestPanelSimulator::replyToKeyLineIsAcknowledged_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("baudIndex");
    QTest::newRow("01") << QByteArray("01") << QByteArray("PWR ON") << 1 << 2;
    QTest::newRow("18 group 5") << QByteArray("18") << QByteArray("x") << 5 << 2;
    QTest::newRow("05 empty") << QByteArray("05") << QByteArray() << 3 << 2;
    QTest::newRow("19") << QByteArray("19") << QByteArray("MENU") << 0 << 2;
    QTest::newRow("22") << QByteArray("22") << QByteArray("UP") << 17 << 2;
    // KeyLine ignores the command for key 27, so the line sent is "/+2705;" and the text in this
    // column does not reach the panel.
    QTest::newRow("27") << QByteArray("27") << QByteArray(CPanelProtocol::kAllBaudReply) << 0 << 5;
    // Group 2 is the area and 1 the baud index, which makes the line "/+2821;".
    QTest::newRow("28") << QByteArray("28") << QByteArray(CPanelProtocol::kAreaBaudReply) << 2 << 1;
}

void TestPanelSimulator::replyToKeyLineIsAcknowledged()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(QByteArray, command);
    QFETCH(int, group);
    QFETCH(int, baudIndex);
    CPanelSimulator panel;
    const std::optional<QByteArray> reply = panel.Answer(CPanelProtocol::KeyLine(baudIndex, command, keyNo, group));
    // A failed QVERIFY leaves the function, so the lines below do not dereference an empty
    // optional.
    QVERIFY(reply);
    QVERIFY(CPanelProtocol::IsAcknowledged(*reply, keyNo, command));
    QVERIFY(reply->endsWith("\r\n"));
}

void TestPanelSimulator::keyQueryReturnsStoredCommand_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<unsigned int>("panelKey");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("stored") << QList<QByteArray>{"/2+05A1B2;"} << 5u << QByteArray("A1B2\r\n");
    // Storage goes by key number alone: group 1 replaces what group 2 had stored for key 05.
    QTest::newRow("overwritten") << QList<QByteArray>{"/2+05A;", "/1+05B;"} << 5u << QByteArray("B\r\n");
    QTest::newRow("other key untouched") << QList<QByteArray>{"/2+05A;"} << 6u << QByteArray("\r\n");
    // The two commands of a two-command record sit under separate key numbers, so 21 does not
    // overwrite 20.
    QTest::newRow("second of minus") << QList<QByteArray>{"/*+20a;", "/*+21b;"} << 21u << QByteArray("b\r\n");
    // For key 27 the stored value is the rate in words, not the index: 4 reads back as 38400.
    QTest::newRow("all-areas rate") << QList<QByteArray>{"/+2704;"} << 27u << QByteArray("38400\r\n");
    // Group 9 is refused, and a refused line must leave the key as it was.
    QTest::newRow("refused line stores nothing") << QList<QByteArray>{"/9+05A;"} << 5u << QByteArray("\r\n");
}

void TestPanelSimulator::keyQueryReturnsStoredCommand()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(unsigned int, panelKey);
    QFETCH(QByteArray, reply);
    CPanelSimulator panel;
    for (const QByteArray& line : lines)
        panel.Answer(line);
    QCOMPARE(panel.Answer(CPanelProtocol::KeyQueryLine(panelKey)), std::optional<QByteArray>(reply));
}

// Asked with --key-reply-form, a key query is answered as the key line was.
void TestPanelSimulator::keyQueryInKeyReplyForm()
{
    CSimulatorOptions options;
    options.m_bKeyReplyForm = true;
    CPanelSimulator panel(options);
    for (const char* pszLine : {"/2+05A1B2;", "/*+23UP;", "/+2704;"})
        panel.Answer(pszLine);
    QCOMPARE(panel.Answer("/+2505;"), std::optional<QByteArray>("OK:05A1B2\r\n"));
    QCOMPARE(panel.Answer("/+2523;"), std::optional<QByteArray>("OK:23UP\r\n"));
    // An empty key still gets the key reply form, just with no command after the number.
    QCOMPARE(panel.Answer("/+2506;"), std::optional<QByteArray>("OK:06\r\n"));
    // Key 27 is the exception: its rate comes back bare even with the option set.
    QCOMPARE(panel.Answer("/+2527;"), std::optional<QByteArray>("38400\r\n"));
}

void TestPanelSimulator::listingShowsWhatKeysHold()
{
    CPanelSimulator panel;
    for (const char* pszLine : {"/3+05A1B2;", "/*+22UP;", "/+2702;", "/+2836;"})
        panel.Answer(pszLine);
    // value() throws if the panel gave no answer, which ends the test instead of reading an empty
    // optional.
    const QByteArray listing = panel.Answer("/+2600;").value();
    // Splitting at '\n' leaves the '\r' on the lines, which is why the expected texts below end in
    // it.
    const QList<QByteArray> lines = listing.split('\n');
    QVERIFY(listing.endsWith("\r\n"));
    QVERIFY(lines.contains("05 group 3: A1B2\r"));
    QVERIFY(lines.contains("22: UP\r"));
    QVERIFY(lines.contains("06: -\r"));
    QVERIFY(lines.contains("All areas set to: 9600\r"));
    // Area 3 was set with index 6, shown as 65500, while areas 1 and 2 show 9600.
    QVERIFY(lines.contains("Area 1: 9600, area 2: 9600, area 3: 65500\r"));
}

// Eighteen commands of 500 bytes are 9000 bytes before any labels. The listing shortens a long
// command to 40 bytes and "..." to stay within kMaxReplyLength.
void TestPanelSimulator::listingStaysWithinOneRead()
{
    CPanelSimulator panel;
    for (int nKey = 1; nKey <= 18; ++nKey)
        panel.Answer("/1+" + QByteArray::number(nKey).rightJustified(2, '0') + QByteArray(500, 'c') + ';');
    const QByteArray listing = panel.Answer("/+2600;").value();
    QVERIFY(listing.size() <= CPanelSimulator::kMaxReplyLength);
    // Key 18 is the last one filled, so finding it shows that the single commands were cut and not
    // the end of the listing.
    QVERIFY(listing.contains("18 group 1: " + QByteArray(40, 'c') + "...\r\n"));
}

// Both faults must keep the line end in place, so the reader still gets a complete reply that is
// wrong inside.
void TestPanelSimulator::faults_data()
{
    QTest::addColumn<CSimulatorOptions>("options");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    const CSimulatorOptions wrongEcho = Faults(true, false);
    const CSimulatorOptions zeroByte = Faults(false, true);
    // The '~' goes in front of the line end. The echo then reads "AB~", which differs from the
    // "AB" that was sent.
    QTest::newRow("wrong echo, key") << wrongEcho << QByteArray("/1+05AB;") << QByteArray("OK:05AB~\r\n");
    QTest::newRow("wrong echo, all areas") << wrongEcho << QByteArray("/+2702;") << QByteArray("All Baud  rate: 9600~\r\n");
    QTest::newRow("wrong echo, area") << wrongEcho << QByteArray("/+2812;")
                                      << QByteArray("Baud  rate of area 1:  9600~\r\n");
    // A version reply echoes nothing, so this fault leaves it alone.
    QTest::newRow("wrong echo leaves version") << wrongEcho << QByteArray("/+2400;")
                                               << QByteArray("TOVIK-23 simulator V1.0\r\n");
    // The zero byte goes in at half the length: the plain reply has 11 bytes, so it follows the
    // fifth. The version reply below has 25, so there it follows the twelfth.
    QTest::newRow("zero byte, key") << zeroByte << QByteArray("/1+05ABCD;") << QByteArray("OK:05\0ABCD\r\n", 12);
    QTest::newRow("zero byte, version") << zeroByte << QByteArray("/+2400;")
                                        << QByteArray("TOVIK-23 sim\0ulator V1.0\r\n", 26);
}

void TestPanelSimulator::faults()
{
    QFETCH(CSimulatorOptions, options);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    CPanelSimulator panel(options);
    const std::optional<QByteArray> answer = panel.Answer(line);
    // The expected value holds a reply, so a missing answer fails here, before the dereference
    // below.
    QCOMPARE(answer, std::optional<QByteArray>(reply));
    if (line.startsWith("/1+") || line.startsWith("/+27") || line.startsWith("/+28"))
        QVERIFY(!CPanelProtocol::IsAcknowledged(*answer, line.mid(3, 2), line.mid(5, line.size() - 6)));
}

void TestPanelSimulator::silentPanelStillStores()
{
    CSimulatorOptions options;
    options.m_bSilent = true;
    CPanelSimulator panel(options);
    QCOMPARE(panel.Answer("/1+05A;"), std::nullopt);
    QCOMPARE(panel.Answer("/+2400;"), std::nullopt);
    // Since the silent panel answers no query, the stored command has to be read directly from the
    // object.
    QCOMPARE(panel.StoredCommand(5), QByteArray("A"));
}

void TestPanelSimulator::stopAfterAnswersThatManyLines()
{
    CSimulatorOptions options;
    options.m_nStopAfter = 2;
    CPanelSimulator panel(options);
    QVERIFY(panel.Answer("/1+05A;"));
    // The refused line counts as one of the two answers, so the limit goes by lines answered and
    // not by keys stored.
    QVERIFY(panel.Answer("/hello;"));
    QCOMPARE(panel.Answer("/+2400;"), std::nullopt);
    QCOMPARE(panel.Answer("/1+06B;"), std::nullopt);
}

QTEST_GUILESS_MAIN(TestPanelSimulator)
#include "tst_panelsimulator.moc"
