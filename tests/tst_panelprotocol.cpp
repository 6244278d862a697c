/*
 * Compares what CPanelProtocol's functions return with fixed byte strings: lines to send, key
 * numbers read from text, and the judging of replies. Except for queryLines, a test is a pair of
 * slots: the _data slot declares columns and fills rows, and Qt Test runs the slot of the same
 * name once per row. The column names and types must agree with the QFETCH lines of the partner
 * slot, since a mismatch shows up at run time and not when compiling. The rows share no state, so
 * their order is free.
 */
#include "PanelProtocol.h"

#include <QTest>

class TestPanelProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyLine_data();
    void keyLine();
    void recordLine_data();
    void recordLine();
    void keyQueryLine_data();
    void keyQueryLine();
    void queryLines();
    void keyNumberValue_data();
    void keyNumberValue();
    void echo_data();
    void echo();
    void acknowledged_data();
    void acknowledged();
    void splitsLine_data();
    void splitsLine();
};

// The key number picks the line form. Ordinary keys give '/', group, '+', number, command; keys 19
// to 23 put '*' in place of the group; 24 and 26 have no group; 27 and 28 carry rate digits
// instead of the command.
void TestPanelProtocol::keyLine_data()
{
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<int>("group");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("ordinary 01 group 1") << 2 << QByteArray("ABC") << QByteArray("01") << 1 << QByteArray("/1+01ABC;");
    QTest::newRow("ordinary 01 group 5") << 2 << QByteArray("ABC") << QByteArray("01") << 5 << QByteArray("/5+01ABC;");
    QTest::newRow("ordinary ignores baud") << 6 << QByteArray("A1B2") << QByteArray("05") << 2 << QByteArray("/2+05A1B2;");
    QTest::newRow("ordinary empty command") << 2 << QByteArray() << QByteArray("05") << 1 << QByteArray("/1+05;");
    QTest::newRow("ordinary group 0") << 2 << QByteArray("X") << QByteArray("18") << 0 << QByteArray("/0+18X;");
    QTest::newRow("19 ignores group") << 3 << QByteArray("A1B2") << QByteArray("19") << 4 << QByteArray("/*+19A1B2;");
    QTest::newRow("20") << 2 << QByteArray("up") << QByteArray("20") << 17 << QByteArray("/*+20up;");
    QTest::newRow("23") << 2 << QByteArray("dn") << QByteArray("23") << 17 << QByteArray("/*+23dn;");
    QTest::newRow("24 query") << 3 << QByteArray("00") << QByteArray("24") << 2 << QByteArray("/+2400;");
    QTest::newRow("26 query") << 3 << QByteArray("00") << QByteArray("26") << 2 << QByteArray("/+2600;");
    // Key 27 drops command and group and writes the baud index in two digits, so index 3 becomes
    // "03".
    QTest::newRow("27 baud 3") << 3 << QByteArray("A1B2") << QByteArray("27") << 2 << QByteArray("/+2703;");
    QTest::newRow("27 baud 6") << 6 << QByteArray() << QByteArray("27") << 1 << QByteArray("/+2706;");
    // For key 28 the group is the area: area 2 with baud index 3 gives the digits "23".
    QTest::newRow("28 area 2 baud 3") << 3 << QByteArray("A1B2") << QByteArray("28") << 2 << QByteArray("/+2823;");
    QTest::newRow("28 area 3 baud 1") << 1 << QByteArray() << QByteArray("28") << 3 << QByteArray("/+2831;");
    // "x9" counts as 0 and so takes the ordinary form, yet its text is still copied into the line
    // as it stands.
    QTest::newRow("no digits counts as 0") << 2 << QByteArray("Q") << QByteArray("x9") << 1 << QByteArray("/1+x9Q;");
    // "27a" counts as 27. The line is then built without the trailing letter, and index 2 gives
    // "02".
    QTest::newRow("leading digits only") << 2 << QByteArray("Q") << QByteArray("27a") << 1 << QByteArray("/+2702;");
    // The command itself ends in ';', so the line ends in two of them. KeyLine does not escape it;
    // SplitsLine is what recognises such a line.
    QTest::newRow("GBK bytes unchanged") << 2 << QByteArray("\xb5\xc6;") << QByteArray("07") << 1
                                         << QByteArray("/1+07\xb5\xc6;;");
}

void TestPanelProtocol::keyLine()
{
    QFETCH(int, baudIndex);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, keyNo);
    QFETCH(int, group);
    QFETCH(QByteArray, line);
    QCOMPARE(CPanelProtocol::KeyLine(baudIndex, command, keyNo, group), line);
}

// The rows rest on the record that recordLine builds: commands "one" and "two", group 3, baud
// index 4.
void TestPanelProtocol::recordLine_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("05 first") << QByteArray("05") << false << QByteArray("/3+05one;") << QByteArray("one");
    // A record outside the two-command keys has no second line, so asking for it gives the first
    // line and the first body again.
    QTest::newRow("05 second is still the first") << QByteArray("05") << true << QByteArray("/3+05one;") << QByteArray("one");
    QTest::newRow("19 first") << QByteArray("19") << false << QByteArray("/*+19one;") << QByteArray("one");
    // The second command goes to the next key number: record 19 sends "two" to key 20.
    QTest::newRow("19 second") << QByteArray("19") << true << QByteArray("/*+20two;") << QByteArray("two");
    QTest::newRow("20 first") << QByteArray("20") << false << QByteArray("/*+20one;") << QByteArray("one");
    QTest::newRow("20 second") << QByteArray("20") << true << QByteArray("/*+21two;") << QByteArray("two");
    // Record 21 is sent one number higher than it is written, 22 and then 23, as record 20 already
    // takes 20 and 21.
    QTest::newRow("21 first") << QByteArray("21") << false << QByteArray("/*+22one;") << QByteArray("one");
    QTest::newRow("21 second") << QByteArray("21") << true << QByteArray("/*+23two;") << QByteArray("two");
    QTest::newRow("22 second") << QByteArray("22") << true << QByteArray("/*+23two;") << QByteArray("two");
    // A renumbered record keeps its own line form, even where n + 1 is 24.
    QTest::newRow("23 first") << QByteArray("23") << false << QByteArray("/*+23one;") << QByteArray("one");
    QTest::newRow("23 second") << QByteArray("23") << true << QByteArray("/*+24two;") << QByteArray("two");
    // The line holds baud index 4 as "04" and no command, while the body is still the record's
    // command.
    QTest::newRow("27") << QByteArray("27") << false << QByteArray("/+2704;") << QByteArray("one");
    // Group 3 and baud index 4 make the digits "34".
    QTest::newRow("28") << QByteArray("28") << false << QByteArray("/+2834;") << QByteArray("one");
}

void TestPanelProtocol::recordLine()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(bool, second);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, body);

    CKeyRecord key;
    key.m_strKeyNo = keyNo;
    key.m_strCommand = "one";
    key.m_strCommand2 = "two";
    key.m_nGroup = 3;
    key.m_nBaudIndex = 4;
    // Line and body are checked for the same arguments, because the body is what the panel's reply
    // to that line is later compared with.
    QCOMPARE(CPanelProtocol::RecordLine(key, second), line);
    QCOMPARE(CPanelProtocol::RecordBody(key, second), body);
}

// Numbers 1 to 27 are appended in two digits. The rows on either side of that range, 0 and 28,
// give the query without a number.
void TestPanelProtocol::keyQueryLine_data()
{
    QTest::addColumn<unsigned int>("panelKey");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("0") << 0u << QByteArray("/+25;");
    QTest::newRow("1") << 1u << QByteArray("/+2501;");
    QTest::newRow("7") << 7u << QByteArray("/+2507;");
    QTest::newRow("23") << 23u << QByteArray("/+2523;");
    QTest::newRow("27") << 27u << QByteArray("/+2527;");
    QTest::newRow("28") << 28u << QByteArray("/+25;");
}

void TestPanelProtocol::keyQueryLine()
{
    QFETCH(unsigned int, panelKey);
    QFETCH(QByteArray, line);
    QCOMPARE(CPanelProtocol::KeyQueryLine(panelKey), line);
}

// These two lines are the same bytes that KeyLine gives for keys 24 and 26 with the command "00".
void TestPanelProtocol::queryLines()
{
    QCOMPARE(CPanelProtocol::VersionQueryLine(), QByteArray("/+2400;"));
    QCOMPARE(CPanelProtocol::KeyParametersQueryLine(), QByteArray("/+2600;"));
}

// The value comes from the leading digits; text that starts with none counts as 0, as does empty
// text.
void TestPanelProtocol::keyNumberValue_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<int>("value");

    QTest::newRow("01") << QByteArray("01") << 1;
    QTest::newRow("28") << QByteArray("28") << 28;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("letters") << QByteArray("ab") << 0;
    QTest::newRow("trailing text") << QByteArray("21x") << 21;
    // Twenty digits do not fit even in 64 bits. The value must stop at the largest int, as a
    // wrapped one could land on a real key number.
    QTest::newRow("huge saturates") << QByteArray("99999999999999999999") << 2147483647;
}

void TestPanelProtocol::keyNumberValue()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(int, value);
    QCOMPARE(CPanelProtocol::KeyNumberValue(keyNo), value);
}

// The echo starts three bytes after the first colon, past the two key digits, and leaves out the
// last two bytes of the reply. "OK:05A1B2\r\n" has 11 bytes and its colon at 2, so the echo starts
// at 5 and is 11 - 5 - 2 = 4 bytes long.
void TestPanelProtocol::echo_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("echo");

    QTest::newRow("panel form") << QByteArray("OK:05A1B2\r\n") << QByteArray("A1B2");
    QTest::newRow("empty body") << QByteArray("OK:05\r\n") << QByteArray();
    QTest::newRow("colon at start") << QByteArray(":05xy\r\n") << QByteArray("xy");
    QTest::newRow("colon in body kept") << QByteArray("A:05x:y\r\n") << QByteArray("x:y");
    // Without a colon the start is 2, which is what a colon position of -1 plus 3 gives; 8 bytes
    // then leave 4.
    QTest::newRow("no colon: from 2, L-4 long") << QByteArray("abcdefgh") << QByteArray("cdef");
    QTest::newRow("no colon, 4 bytes") << QByteArray("abcd") << QByteArray();
    QTest::newRow("no colon, 3 bytes") << QByteArray("abc") << QByteArray();
    QTest::newRow("one byte") << QByteArray("a") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The colon is at 3, so the echo would start at 6, past the end of a 5-byte reply. The result
    // is empty.
    QTest::newRow("colon near end") << QByteArray("abc:d") << QByteArray();
    // The last two bytes are dropped whatever they are, so here "AB" is lost in place of a line
    // end.
    QTest::newRow("no line end") << QByteArray("OK:05AB") << QByteArray();
}

void TestPanelProtocol::echo()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, echo);
    QCOMPARE(CPanelProtocol::Echo(reply), echo);
}

// Ordinary keys compare the echo with the body sent, byte for byte; 27 and 28 compare the reply
// with a fixed text of their own.
void TestPanelProtocol::acknowledged_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("echo equal") << QByteArray("OK:05A1B2\r\n") << QByteArray("05") << QByteArray("A1B2") << true;
    QTest::newRow("echo differs in case") << QByteArray("OK:05a1b2\r\n") << QByteArray("05") << QByteArray("A1B2") << false;
    QTest::newRow("echo longer") << QByteArray("OK:05A1B2X\r\n") << QByteArray("05") << QByteArray("A1B2") << false;
    // Echo skips the two digits, so a reply that names another key still passes if its body
    // matches.
    QTest::newRow("digits not checked") << QByteArray("OK:99A1B2\r\n") << QByteArray("05") << QByteArray("A1B2") << true;
    QTest::newRow("empty body, empty echo") << QByteArray("OK:05\r\n") << QByteArray("05") << QByteArray() << true;
    QTest::newRow("short reply, empty body") << QByteArray("x") << QByteArray("05") << QByteArray() << true;
    // The two blanks after "Baud" belong to the fixed text, and the body passed in plays no part
    // for key 27.
    QTest::newRow("27 fixed text") << QByteArray("All Baud  rate: 9600\r\n") << QByteArray("27") << QByteArray("whatever") << true;
    QTest::newRow("27 single blank") << QByteArray("All Baud rate: 9600\r\n") << QByteArray("27") << QByteArray() << false;
    QTest::newRow("27 without line end") << QByteArray("All Baud  rate: 9600") << QByteArray("27") << QByteArray() << false;
    QTest::newRow("27 other rate") << QByteArray("All Baud  rate: 4800\r\n") << QByteArray("27") << QByteArray() << false;
    QTest::newRow("27 one byte") << QByteArray("A") << QByteArray("27") << QByteArray() << false;
    // The line end is swapped here and the reply still passes, so the order of those two bytes
    // does not matter.
    QTest::newRow("28 fixed text") << QByteArray("Baud  rate of area 1:  9600\n\r") << QByteArray("28") << QByteArray() << true;
    QTest::newRow("28 area 2") << QByteArray("Baud  rate of area 2:  9600\r\n") << QByteArray("28") << QByteArray() << false;
    QTest::newRow("28 gets 27's text") << QByteArray("All Baud  rate: 9600\r\n") << QByteArray("28") << QByteArray() << false;
}

void TestPanelProtocol::acknowledged()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, keyNo);
    QFETCH(QByteArray, body);
    QFETCH(bool, acknowledged);
    QCOMPARE(CPanelProtocol::IsAcknowledged(reply, keyNo, body), acknowledged);
}

// A line splits when a ';' stands before its last byte, because the receiver takes the first ';'
// as the end.
void TestPanelProtocol::splitsLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("splits");
    QTest::newRow("whole") << QByteArray("/1+05A1B2;") << false;
    QTest::newRow("slash inside") << QByteArray("/1+05A/B;") << false;
    // The receiver would see two lines here, and the second, "/1+06EV;", would set another key.
    QTest::newRow("line end inside") << QByteArray("/1+05x;/1+06EV;") << true;
    QTest::newRow("line end at once") << QByteArray("/1+05;;") << true;
    QTest::newRow("no line end") << QByteArray("/1+05") << false;
}

void TestPanelProtocol::splitsLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, splits);
    QCOMPARE(CPanelProtocol::SplitsLine(line), splits);
}

// Supplies a main() with a QCoreApplication, so the test runs without a display. The .moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPanelProtocol)
#include "tst_panelprotocol.moc"
