/*
 * Runs key sends, key queries, whole uploads and read-backs against a simulated panel on a
 * pseudo-terminal, and checks them from both ends: the value the call returned and the exact lines
 * the panel received. A table row usually supplies the simulator's options and the expected
 * results; the test starts the simulator, gives its path to a port or an exchange, then looks at
 * outcome, port state, notices and received lines. Default timeouts, exchange pauses and the
 * upload pause are static, so they carry over between tests. init() sets the first two afresh
 * before every row, while code that changes the upload pause puts it back itself.
 */
#include "BackgroundSimulator.h"
#include "KeyExchange.h"
#include "LanguageState.h"
#include "PanelProtocol.h"
#include "PanelUpload.h"
#include "PanelVerify.h"
#include "PortNoticeText.h"
#include "UploadPlan.h"
#include "PtyPair.h"
#include "SerialPort.h"
#include "StopGate.h"
#include "StoppedOutput.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>


using namespace std::chrono_literals;

// QTest stores column values by meta-type, so a type used with addColumn and QFETCH has to be
// known to Qt. The macro must stand at global scope, which is why the enums below are declared
// outside the unnamed namespace.
Q_DECLARE_METATYPE(CSimulatorOptions)
Q_DECLARE_METATYPE(CKeyQueryResult::Outcome)
Q_DECLARE_METATYPE(CKeyExchange::QueryButton)
Q_DECLARE_METATYPE(CVerifyRow::State)
Q_DECLARE_METATYPE(CVerifyRow::Fault)

enum class Exchange { Send, SendTwoCommands, Query };
// NoDevice and Held make the opening fail, WriteStopped lets the port open and makes the write
// fail. The two kinds reach the user differently: a failed opening through the returned outcome, a
// failed write through a notice on the port.
enum class PortFault { NoDevice, Held, WriteStopped };
Q_DECLARE_METATYPE(Exchange)
Q_DECLARE_METATYPE(PortFault)

namespace {

// Short enough to keep the two-command tests quick, yet not zero, because
// sendTwoCommandsPausesBetweenLines() measures it from the arrival times.
constexpr auto kShortBetweenLines = 150ms;

// With the multiplier at zero the total read limit does not grow with the number of bytes: it is
// 300 ms for a short reply and a long one alike. The other limits keep their defaults, and tests
// that need a different quiet gap, first-byte wait or write limit change a copy of this.
CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 300ms;
    return timeouts;
}

// The base of the other option makers here. Without the emulated wire speed, a test's duration
// comes from its own pauses and timeouts.
CSimulatorOptions Instant()
{
    CSimulatorOptions options;
    options.m_bWireEmulation = false;
    return options;
}

CSimulatorOptions Silent()
{
    CSimulatorOptions options = Instant();
    options.m_bSilent = true;
    return options;
}

CSimulatorOptions WrongEcho()
{
    CSimulatorOptions options = Instant();
    options.m_bWrongEcho = true;
    return options;
}

CSimulatorOptions ZeroByte()
{
    CSimulatorOptions options = Instant();
    options.m_bZeroByte = true;
    return options;
}

// The simulator sends a reply in two bursts with this gap between them. Whether that is still one
// reply depends on the reader: a single send accepts 10 ms and fails at 150 ms, while a read-back
// joins bursts 30 ms apart even on a port with a 5 ms quiet gap.
CSimulatorOptions BurstGap(std::chrono::milliseconds gap)
{
    CSimulatorOptions options = Instant();
    options.m_burstGap = gap;
    return options;
}

// The panel answers this many lines and then goes silent, but still records what arrives.
// StopAfter(1) therefore answers the first line of a two-command send and leaves the second,
// though received, without a reply.
CSimulatorOptions StopAfter(int nLines)
{
    CSimulatorOptions options = Instant();
    options.m_nStopAfter = nLines;
    return options;
}

// Group and rate index show up in the expected lines: Key("05", "A1B2", 2) gives "/2+05A1B2;", and
// Key("28", "old", 2, 4) gives "/+2824;", group 2 followed by rate index 4. For an ordinary key
// the rate index leaves no trace in the line.
CKeyRecord Key(const QByteArray& strKeyNo, const QByteArray& strCommand, int nGroup = 1, int nBaudIndex = 2,
               const QByteArray& strCommand2 = QByteArray())
{
    CKeyRecord key;
    key.m_strKeyNo = strKeyNo;
    key.m_strCommand = strCommand;
    key.m_nGroup = nGroup;
    key.m_nBaudIndex = nBaudIndex;
    key.m_strCommand2 = strCommand2;
    return key;
}

CSimulatorOptions KeyReplyForm()
{
    CSimulatorOptions options = Instant();
    options.m_bKeyReplyForm = true;
    return options;
}

// A project with a command on every key, keys 20 and 21 with two each, and
// groups and rates away from their defaults.
std::array<CKeyRecord, CPanelKeys::kCount> VerifiedProject()
{
    std::array<CKeyRecord, CPanelKeys::kCount> keys = CPanelKeys::DefaultRecords();
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        CKeyRecord& key = keys[size_t(i)];
        key.m_strCommand = "CMD " + key.m_strKeyNo;
        // Ordinary keys cycle through groups 1 to kGroupCount by their index, so the first gets
        // group 1. Other keys keep the group from the default records.
        key.m_nGroup = CPanelKeys::IsOrdinary(key.m_strKeyNo) ? 1 + i % CPanelKeys::kGroupCount : key.m_nGroup;
        if (CPanelKeys::HasTwoCommands(key.m_strKeyNo))
            key.m_strCommand2 = "TWO " + key.m_strKeyNo;
    }
    // These exceptions come after the loop, which would overwrite them. Sent back bare, this
    // command has a colon followed by 07, much like the "OK:07" that opens a key-reply form, so a
    // reader that strips too eagerly would lose its beginning.
    keys[6].m_strCommand = "SCR:07 STOP"; // a colon and the key's own number in the command
    keys[26 - 13].m_strCommand.clear();   // key 14 holds nothing
    keys[21].m_nBaudIndex = 5;
    keys[22].m_nGroup = 3;
    return keys;
}

// The simulator answers at once, so a short quiet gap keeps the 23
// questions of a verification quick.
void ShortenQuietGap(CSerialPort& port)
{
    CSerialTimeouts timeouts = ShortTimeouts();
    timeouts.m_readInterval = 5ms;
    port.SetTimeouts(timeouts);
}

// Uploads keys to the panel on an open port; every line acknowledged.
bool Upload(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    // The pause is static and shared by later uploads, so it is saved here and put back before
    // returning, whether or not the upload succeeded.
    const auto usualPause = CPanelUpload::Pause();
    CPanelUpload::SetPause(0ms);
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, keys);
    CPanelUpload::SetPause(usualPause);
    return last.IsAcknowledged() && last.m_nLine == CUploadPlan::kStepCount;
}

// Puts the keys into a panel whose replies may be odd: every line of the
// upload written, each reply read to its end and not judged.
void Store(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    // Upload() cannot serve here: with a zero byte in the replies a correct line counts as not
    // acknowledged, and it would return false although the panel has been given the command.
    for (const CUploadPlan::Step& step : CUploadPlan::Build(keys)) {
        QByteArray strReply;
        QVERIFY(port.SendLine(step.m_strLine));
        // The reply is read only to take it off the line before the next command goes out; its
        // text and the result of the read are dropped.
        port.Read(strReply, CSerialPort::ReplyEnd::LineEnd);
    }
}

// A flat 200 ms write limit, independent of the line's length, so that a write to a stopped
// terminal fails quickly instead of waiting for the default limit.
void ShortenWriteTimeout(CSerialPort& port)
{
    CSerialTimeouts timeouts = ShortTimeouts();
    timeouts.m_writeTotalMultiplier = 0ms;
    timeouts.m_writeTotalConstant = 200ms;
    port.SetTimeouts(timeouts);
}

// Runs one exchange and says what the user is shown of its outcome: the
// interface text, or nothing when the exchange left it to its message.
QString RunExchange(Exchange exchange, CSerialPort& port, const QString& strPort, CKeyRecord& key)
{
    const CLanguageState& language = CLanguageState::Current();
    if (exchange == Exchange::Send) {
        // An empty optional means that the write itself failed and the port's notice already tells
        // the user, so no outcome text is added. The key goes in by reference because SendSingle()
        // may replace its command.
        const std::optional<CInterfaceText::Offset> nOutcome = CKeyExchange::SendSingle(port, strPort, key);
        return nOutcome ? language.LoadText(*nOutcome) : QString();
    }
    // This one returns a plain text offset, never an empty one, so a failed write shows "Send
    // Error!" in addition to the port's notice.
    if (exchange == Exchange::SendTwoCommands)
        return language.LoadText(CKeyExchange::SendTwoCommands(port, strPort, key));
    const CKeyQueryResult result = CKeyExchange::Query(port, strPort, key.m_strKeyNo, CKeyExchange::QueryButton::Key);
    switch (result.m_outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened: return language.LoadText(CInterfaceText::OpenComFailed);
    case CKeyQueryResult::Outcome::Failed: return language.LoadText(CInterfaceText::InquireFailed);
    case CKeyQueryResult::Outcome::Answered: break;
    }
    return QString::fromLatin1(result.m_strReply);
}

} // namespace

// QTest finds the tests through the private slots and runs them in the order declared. A slot
// whose name ends in _data fills the table for the test of the same name, which then runs once per
// row.
class TestKeyExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void sendSingle_data();
    void sendSingle();
    void sendSingleAtTheWireSpeed();
    void sendTwoCommands_data();
    void sendTwoCommands();
    void sendTwoCommandsPausesBetweenLines();
    void sendTwoCommandsKeepsTheDefaultPause();
    void pauseBeforeExchangeIsHalfASecond();
    void closedStopGateSendsNothing();
    void stopGateEndsAnUploadAfterItsLine();
    void queryNumber_data();
    void queryNumber();
    void query_data();
    void query();
    void replyCommand_data();
    void replyCommand();
    void verifyAllKeys_data();
    void verifyAllKeys();
    void verifySilentPanel();
    void verifyStopsAtOnce();
    void readBackThroughFaults_data();
    void readBackThroughFaults();
    void pulledProjectUploadsTheSameLines_data();
    void pulledProjectUploadsTheSameLines();
    void exchangeOnFailingPort_data();
    void exchangeOnFailingPort();

private:
};

// QTest calls this before every row, not once per test function. Tests may therefore put the
// default pauses or timeouts back for themselves without slowing the ones after them. The exchange
// pauses are given as the wait before an exchange, then the wait between two lines.
void TestKeyExchange::init()
{
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CKeyExchange::SetDefaultPauses(CExchangePauses{0ms, kShortBetweenLines});
}

// Runs once, after the last test, and returns the static defaults to their default-constructed
// values.
void TestKeyExchange::cleanupTestCase()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CKeyExchange::SetDefaultPauses(CExchangePauses());
}

// The outcome column holds an int, which sendSingle() casts back to an offset. The line column is
// the exact text the panel must receive, and commandAfter is what the key record must hold once
// the exchange is over.
void TestKeyExchange::sendSingle_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<CKeyRecord>("key");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("commandAfter");

    const int nSuccess = CInterfaceText::SendSuccessed;
    const int nError = CInterfaceText::SendError;
    const int nNoReply = CInterfaceText::DataReceiveFailed;
    const QByteArray strAll = CPanelProtocol::kAllBaudReply;
    const QByteArray strArea = CPanelProtocol::kAreaBaudReply;
    QTest::newRow("05 acknowledged") << Instant() << Key("05", "A1B2", 2) << nSuccess << QByteArray("/2+05A1B2;")
                                     << QByteArray("A1B2");
    // An empty command is still sent, as a line with nothing between the key number and the
    // semicolon, and its echo counts as a success.
    QTest::newRow("05 empty command") << Instant() << Key("05", "") << nSuccess << QByteArray("/1+05;") << QByteArray();
    // Key 19 with group 0 is written with "*" where an ordinary key has its group digit.
    QTest::newRow("19 acknowledged") << Instant() << Key("19", "MENU", 0) << nSuccess << QByteArray("/*+19MENU;")
                                     << QByteArray("MENU");
    // The command of keys 27 and 28 is not sent: "old" appears nowhere in the line. Once a reply
    // has come, the record's command is replaced by the fixed text for that key.
    QTest::newRow("27 takes the fixed text") << Instant() << Key("27", "old", 0, 3) << nSuccess
                                             << QByteArray("/+2703;") << strAll;
    QTest::newRow("28 takes the fixed text") << Instant() << Key("28", "old", 2, 4) << nSuccess
                                             << QByteArray("/+2824;") << strArea;
    QTest::newRow("wrong echo") << WrongEcho() << Key("05", "A1B2") << nError << QByteArray("/1+05A1B2;")
                                << QByteArray("A1B2");
    // The replacement depends on a reply arriving, not on its being right: key 27 gets the fixed
    // text although the result is an error. In the silent row for key 28 nothing arrives, and
    // "old" stays.
    QTest::newRow("wrong fixed text, 27 keeps it") << WrongEcho() << Key("27", "old", 0, 3) << nError
                                                   << QByteArray("/+2703;") << strAll;
    QTest::newRow("silent") << Silent() << Key("05", "A1B2") << nNoReply << QByteArray("/1+05A1B2;")
                            << QByteArray("A1B2");
    QTest::newRow("silent, 28 keeps its command") << Silent() << Key("28", "old", 1, 2) << nNoReply
                                                  << QByteArray("/+2812;") << QByteArray("old");
    QTest::newRow("zero byte in the reply") << ZeroByte() << Key("05", "A1B2") << nError << QByteArray("/1+05A1B2;")
                                            << QByteArray("A1B2");
    // The gap outlasts the port's quiet gap, so the read ends after the first burst. Part of an
    // echo did arrive, hence a send error and not a missing reply.
    QTest::newRow("burst gap 150 ms cuts the echo") << BurstGap(150ms) << Key("05", "A1B2") << nError
                                                    << QByteArray("/1+05A1B2;") << QByteArray("A1B2");
    QTest::newRow("burst gap 10 ms is one reply") << BurstGap(10ms) << Key("05", "A1B2") << nSuccess
                                                  << QByteArray("/1+05A1B2;") << QByteArray("A1B2");
    QTest::newRow("stopped panel") << StopAfter(0) << Key("05", "A1B2") << nNoReply << QByteArray("/1+05A1B2;")
                                   << QByteArray("A1B2");
}

void TestKeyExchange::sendSingle()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(CKeyRecord, key);
    QFETCH(int, outcome);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, commandAfter);
    CBackgroundSimulator simulator(panel);
    QVERIFY(simulator.IsRunning());
    CSerialPort port;
    // The expected value is wrapped in an optional so that an empty result, which stands for a
    // failed write, cannot pass for any of the outcomes in the table.
    QCOMPARE(CKeyExchange::SendSingle(port, simulator.SlavePath(), key), std::optional<CInterfaceText::Offset>(
                                                                              CInterfaceText::Offset(outcome)));
    QVERIFY(!port.IsOpen());
    // Comparing the whole list also proves that nothing was sent twice, even after a wrong or
    // missing echo.
    QCOMPARE(simulator.ReceivedLineTexts(), QList<QByteArray>{line});
    QCOMPARE(key.m_strCommand, commandAfter);
    // A wrong or missing reply is told by the outcome alone; the port has no notice to add as long
    // as the write succeeded.
    QVERIFY(port.Notices().isEmpty());
}

void TestKeyExchange::sendSingleAtTheWireSpeed()
{
    // The short limits from init() are replaced by the defaults before the port is made, and the
    // simulator is created without Instant(), so its wire emulation is not switched off. The
    // 16-character command makes a line of 22 bytes, whose echo must arrive whole within the
    // default limits.
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CBackgroundSimulator simulator;
    CSerialPort port;
    CKeyRecord key = Key("05", "A1B2C3D4E5F6G7H8");
    QCOMPARE(CKeyExchange::SendSingle(port, simulator.SlavePath(), key), CInterfaceText::SendSuccessed);
}

// A two-command key takes two panel numbers: key 20 uses 20 and 21, key 21 uses 22 and 23. From
// key 20 onwards the key number and the panel number are therefore not interchangeable.
void TestKeyExchange::sendTwoCommands_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QList<QByteArray>>("lines");

    const int nSuccess = CInterfaceText::SendSuccessed;
    const int nError = CInterfaceText::SendError;
    QTest::newRow("minus") << Instant() << QByteArray("20") << nSuccess
                           << QList<QByteArray>{"/*+20DOWN;", "/*+21UP;"};
    QTest::newRow("plus") << Instant() << QByteArray("21") << nSuccess << QList<QByteArray>{"/*+22DOWN;", "/*+23UP;"};
    // The second command is sent only after the first has been acknowledged, so a wrong echo
    // leaves a single line at the panel.
    QTest::newRow("first not acknowledged") << WrongEcho() << QByteArray("20") << nError
                                            << QList<QByteArray>{"/*+20DOWN;"};
    // Unlike a single send, which reports a missing reply as DataReceiveFailed, a two-command send
    // reports it as SendError, just as it does a wrong echo.
    QTest::newRow("no reply to the first") << Silent() << QByteArray("21") << nError << QList<QByteArray>{"/*+22DOWN;"};
    QTest::newRow("no reply to the second") << StopAfter(1) << QByteArray("21") << nError
                                            << QList<QByteArray>{"/*+22DOWN;", "/*+23UP;"};
}

void TestKeyExchange::sendTwoCommands()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(QByteArray, keyNo);
    QFETCH(int, outcome);
    QFETCH(QList<QByteArray>, lines);
    CBackgroundSimulator simulator(panel);
    CSerialPort port;
    const CKeyRecord key = Key(keyNo, "DOWN", 17, 2, "UP");
    QCOMPARE(CKeyExchange::SendTwoCommands(port, simulator.SlavePath(), key), CInterfaceText::Offset(outcome));
    QVERIFY(!port.IsOpen());
    QCOMPARE(simulator.ReceivedLineTexts(), lines);
    QVERIFY(port.Notices().isEmpty());
}

void TestKeyExchange::sendTwoCommandsPausesBetweenLines()
{
    CBackgroundSimulator simulator(Instant());
    CSerialPort port;
    QCOMPARE(CKeyExchange::SendTwoCommands(port, simulator.SlavePath(), Key("20", "a", 17, 2, "b")),
             CInterfaceText::SendSuccessed);
    const QList<CBackgroundSimulator::CReceivedLine> lines = simulator.ReceivedLines();
    QCOMPARE(lines.size(), 2);
    // The times are taken where the lines arrive. Only a lower bound is checked, so a slow machine
    // cannot make the test fail.
    QVERIFY(lines[1].m_arrival - lines[0].m_arrival >= kShortBetweenLines);
}

// The program's own pause, not a test's: the panel needs 400 ms between the
// two lines of a "-" or "+" key.
void TestKeyExchange::sendTwoCommandsKeepsTheDefaultPause()
{
    // init() has just set the pause to 150 ms, which could not meet the 400 ms checked below, so
    // the default pauses must be put back before the exchange.
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CBackgroundSimulator simulator(Instant());
    CSerialPort port;
    QCOMPARE(CKeyExchange::SendTwoCommands(port, simulator.SlavePath(), Key("21", "a", 17, 2, "b")),
             CInterfaceText::SendSuccessed);
    const QList<CBackgroundSimulator::CReceivedLine> lines = simulator.ReceivedLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].m_arrival - lines[0].m_arrival >= 400ms);
}

void TestKeyExchange::pauseBeforeExchangeIsHalfASecond()
{
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    QElapsedTimer elapsed;
    elapsed.start();
    CSerialPort port;
    // The port is neither open nor given a stop gate: the pause does not need a connection, and
    // nothing can end it early.
    QVERIFY(CKeyExchange::PauseBeforeExchange(port));
    QVERIFY(elapsed.elapsed() >= 500);
}

// Closed before the exchange: the pause ends at once and no line is written,
// nor is a failed write reported; the port says it was held back.
void TestKeyExchange::closedStopGateSendsNothing()
{
    // With the zero pause from init() the time check below would say nothing about the gate. The
    // default pause lasts at least 500 ms, so finishing sooner shows that the closed gate cut it
    // short.
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    CBackgroundSimulator simulator(Instant());
    CStopGate gate;
    gate.Request();
    CSerialPort port;
    port.SetStopGate(&gate);
    QElapsedTimer elapsed;
    elapsed.start();
    const CKeySendResult sent = CKeyExchange::Send(port, simulator.SlavePath(), Key("05", "A"));
    QVERIFY(elapsed.elapsed() < CExchangePauses().m_beforeExchange.count());
    QVERIFY(!sent.m_outcome);
    QVERIFY(port.HeldBack());
    // The exchange above may end before it ever tries to write, so a second port calls SendLine()
    // directly. A closed gate still allows the opening and refuses only the line.
    CSerialPort opened;
    opened.SetStopGate(&gate);
    QVERIFY(opened.Open(simulator.SlavePath()));
    QVERIFY(!opened.SendLine("/1+05A;"));
    QVERIFY(opened.HeldBack());
    QVERIFY(port.Notices().isEmpty() && opened.Notices().isEmpty());
    QVERIFY(simulator.ReceivedLineTexts().isEmpty());
}

// Closed while line 2 is being answered (from the progress, so no timing
// decides): that line is finished, no other is sent, and the result is the
// last line sent.
void TestKeyExchange::stopGateEndsAnUploadAfterItsLine()
{
    CBackgroundSimulator simulator(Instant());
    CStopGate gate;
    CSerialPort port;
    // The port is given the gate's address and sees a request made later, so the gate has to
    // outlive it. Declaring the gate first ensures that, as locals are destroyed in reverse order.
    port.SetStopGate(&gate);
    QVERIFY(port.Open(simulator.SlavePath()));
    const auto usualPause = CPanelUpload::Pause();
    CPanelUpload::SetPause(0ms);
    const CUploadLineResult last =
        CPanelUpload::UploadAllKeys(port, CPanelKeys::DefaultRecords(), [&gate](const CUploadLineResult& line) {
            if (line.m_nLine == 2)
                gate.Request();
        });
    // Restored before the checks, because a failed QCOMPARE leaves the function at once and the
    // zero pause would stay in force for later uploads.
    CPanelUpload::SetPause(usualPause);
    QCOMPARE(last.m_nLine, 2);
    QVERIFY(last.IsAcknowledged());
    QVERIFY(port.HeldBack());
    QCOMPARE(simulator.ReceivedLineTexts().size(), 2);
}

void TestKeyExchange::queryNumber_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<CKeyExchange::QueryButton>("button");
    QTest::addColumn<int>("number"); // 0: the version query
    using Button = CKeyExchange::QueryButton;
    QTest::newRow("01 key") << QByteArray("01") << Button::Key << 1;
    QTest::newRow("18 key") << QByteArray("18") << Button::Key << 18;
    QTest::newRow("19 key") << QByteArray("19") << Button::Key << 19;
    QTest::newRow("20 key") << QByteArray("20") << Button::Key << 20;
    // For a two-command key the key's own button asks for the first command, so key 21 gives 22 by
    // Key as well as by First.
    QTest::newRow("21 key asks for 22") << QByteArray("21") << Button::Key << 22;
    QTest::newRow("27 key: version") << QByteArray("27") << Button::Key << 0;
    QTest::newRow("28 key: version") << QByteArray("28") << Button::Key << 0;
    QTest::newRow("20 first") << QByteArray("20") << Button::First << 20;
    QTest::newRow("20 second") << QByteArray("20") << Button::Second << 21;
    QTest::newRow("21 first") << QByteArray("21") << Button::First << 22;
    QTest::newRow("21 second") << QByteArray("21") << Button::Second << 23;
}

void TestKeyExchange::queryNumber()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(CKeyExchange::QueryButton, button);
    QFETCH(int, number);
    const std::optional<unsigned int> nPanelKey = CKeyExchange::QueryNumber(keyNo, button);
    // An empty optional means the version query. It can be folded into 0 because the numbers of
    // stored commands start at 1.
    QCOMPARE(nPanelKey.value_or(0), static_cast<unsigned int>(number));
}

// The expected replies rely on what query() stores first: "PWR" under key 05, "DOWN" and "UP"
// under key 21. A query line is "/+25" with the two-digit panel number, so the second command of
// key 21 is asked for with "/+2523;".
void TestKeyExchange::query_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<CKeyExchange::QueryButton>("button");
    QTest::addColumn<CKeyQueryResult::Outcome>("outcome");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("line");
    using Button = CKeyExchange::QueryButton;
    using Outcome = CKeyQueryResult::Outcome;
    QTest::newRow("05") << Instant() << QByteArray("05") << Button::Key << Outcome::Answered << QByteArray("PWR")
                        << QByteArray("/+2505;");
    // A key with nothing stored is still Answered, with an empty text; only a missing reply counts
    // as Failed.
    QTest::newRow("06, nothing stored") << Instant() << QByteArray("06") << Button::Key << Outcome::Answered
                                        << QByteArray() << QByteArray("/+2506;");
    QTest::newRow("27, version") << Instant() << QByteArray("27") << Button::Key << Outcome::Answered
                                 << QByteArray("TOVIK-23 simulator V1.0") << QByteArray("/+2400;");
    QTest::newRow("21 first") << Instant() << QByteArray("21") << Button::First << Outcome::Answered
                              << QByteArray("DOWN") << QByteArray("/+2522;");
    QTest::newRow("21 second") << Instant() << QByteArray("21") << Button::Second << Outcome::Answered
                               << QByteArray("UP") << QByteArray("/+2523;");
    QTest::newRow("silent") << Silent() << QByteArray("05") << Button::Key << Outcome::Failed << QByteArray()
                            << QByteArray("/+2505;");
    QTest::newRow("zero byte: text up to it") << ZeroByte() << QByteArray("27") << Button::Key << Outcome::Answered
                                              << QByteArray("TOVIK-23 s") << QByteArray("/+2400;");
}

void TestKeyExchange::query()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(QByteArray, keyNo);
    QFETCH(CKeyExchange::QueryButton, button);
    QFETCH(CKeyQueryResult::Outcome, outcome);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, line);
    CBackgroundSimulator simulator(panel);
    CSerialPort port;
    CKeyRecord key05 = Key("05", "PWR");
    // The results of these two sends are left unchecked because some rows use a panel that is
    // silent or puts a zero byte in its replies, where a send cannot succeed. The same port object
    // serves three exchanges in a row, since an exchange opens and closes it itself.
    CKeyExchange::SendSingle(port, simulator.SlavePath(), key05);
    CKeyExchange::SendTwoCommands(port, simulator.SlavePath(), Key("21", "DOWN", 17, 2, "UP"));

    const CKeyQueryResult result = CKeyExchange::Query(port, simulator.SlavePath(), keyNo, button);
    QCOMPARE(result.m_outcome, outcome);
    QCOMPARE(result.m_strReply, reply);
    QVERIFY(!port.IsOpen());
    // Only the last line is compared, as the lines of the two sends come before it.
    QCOMPARE(simulator.ReceivedLineTexts().constLast(), line);
}

// The rows fix two rules. The last two bytes are taken as the line end, and a leading part up to a
// colon is removed only when the number asked for follows it: "OK:07SCR STOP" asked for as 7 gives
// "SCR STOP", but "VOL:10" asked for as 5 stays whole.
void TestKeyExchange::replyCommand_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("bare") << QByteArray("PJ ON\r\n") << 1 << QByteArray("PJ ON");
    QTest::newRow("bare, empty") << QByteArray("\r\n") << 5 << QByteArray();
    // One byte is shorter than a line end and must give an empty command.
    QTest::newRow("bare, one byte") << QByteArray("\n") << 5 << QByteArray();
    QTest::newRow("key-reply form") << QByteArray("OK:07SCR STOP\r\n") << 7 << QByteArray("SCR STOP");
    QTest::newRow("key-reply form, empty") << QByteArray("OK:14\r\n") << 14 << QByteArray();
    QTest::newRow("key-reply form, second of 21") << QByteArray("OK:23PJ VOL+\r\n") << 23 << QByteArray("PJ VOL+");
    QTest::newRow("another number: bare") << QByteArray("VOL:10\r\n") << 5 << QByteArray("VOL:10");
    // The last two bytes go without being checked for CR and LF. Here they are "05", which leaves
    // "A:" with no number after the colon, so the rest is taken as a bare command.
    QTest::newRow("no line end after the number") << QByteArray("A:05") << 5 << QByteArray("A:");
    QTest::newRow("GBK") << QByteArray("\xb4\xf2\xbf\xaa\r\n") << 3 << QByteArray("\xb4\xf2\xbf\xaa");
}

void TestKeyExchange::replyCommand()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, number);
    QFETCH(QByteArray, command);
    QCOMPARE(CPanelVerify::ReplyCommand(reply, number), command);
    // ReplyHolds() must agree with ReplyCommand(): a command extracted from a reply has to count
    // as held by that same reply.
    QVERIFY(CPanelVerify::ReplyHolds(reply, number, command));
}

void TestKeyExchange::verifyAllKeys_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<int>("changedKey"); // index in panel order, -1: none
    QTest::addColumn<bool>("second");
    // Both reply forms get the same four cases, since the result of a verification must not depend
    // on the form. Indexes run one below the key number here: 6 is key 07, 19 is key 20 and 20 is
    // key 21.
    for (const auto& [pszForm, options] : {std::pair{"bare", Instant()}, std::pair{"key-reply form", KeyReplyForm()}}) {
        QTest::addRow("%s, all match", pszForm) << options << -1 << false;
        QTest::addRow("%s, key 07 changed", pszForm) << options << 6 << false;
        QTest::addRow("%s, key 21's second changed", pszForm) << options << 20 << true;
        QTest::addRow("%s, key 20's first changed", pszForm) << options << 19 << false;
    }
}

// Every command is asked for under its own number, and a key changed on
// the panel after the upload is the one difference, named with both
// commands; groups and rates never count.
void TestKeyExchange::verifyAllKeys()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(int, changedKey);
    QFETCH(bool, second);
    CBackgroundSimulator simulator(panel);
    const std::array<CKeyRecord, CPanelKeys::kCount> keys = VerifiedProject();
    CSerialPort port;
    ShortenQuietGap(port);
    QVERIFY(port.Open(simulator.SlavePath()));
    QVERIFY(Upload(port, keys));
    if (changedKey >= 0) {
        // The change is made in a copy, so that the verification below still compares the panel
        // with the original project.
        std::array<CKeyRecord, CPanelKeys::kCount> changed = keys;
        (second ? changed[size_t(changedKey)].m_strCommand2 : changed[size_t(changedKey)].m_strCommand) = "CHANGED";
        QVERIFY(Upload(port, changed));
    }
    // The lines of one or two uploads are already recorded. Their count is taken now so that mid()
    // below leaves only the questions of the verification.
    const int nLinesBefore = int(simulator.ReceivedLineTexts().size());
    std::vector<int> reported;
    const CVerifyResult result =
        CPanelVerify::VerifyAllKeys(port, keys, [&reported](const CVerifyRow& row) { reported.push_back(row.m_nPanelNumber); });
    QVERIFY(result.IsComplete());
    QVERIFY(!result.m_bStopped);
    QCOMPARE(int(reported.size()), CPanelVerify::kQueryCount);
    const QList<QByteArray> lines = simulator.ReceivedLineTexts().mid(nLinesBefore);
    QCOMPARE(lines.size(), CPanelVerify::kQueryCount);
    for (int i = 0; i < CPanelVerify::kQueryCount; ++i) {
        const CVerifyRow& row = result.m_rows[size_t(i)];
        QCOMPARE(row.m_nPanelNumber, i + 1);
        QCOMPARE(lines.at(i), CPanelProtocol::KeyQueryLine(unsigned(i + 1)));
        // With changedKey at -1 no row's key index can equal it, so all rows are expected to
        // match. For a two-command key the second flag picks which of its two rows differs.
        const bool bChanged = row.m_nKeyIndex == changedKey && row.m_bSecond == second;
        QCOMPARE(row.m_state, bChanged ? CVerifyRow::State::Differs : CVerifyRow::State::Match);
        QCOMPARE(row.m_strProject, CPanelProtocol::RecordBody(keys[size_t(row.m_nKeyIndex)], row.m_bSecond));
        QCOMPARE(row.m_strPanel, bChanged ? QByteArray("CHANGED") : row.m_strProject);
    }
    // Index 20 is panel number 21, the second command of key 20, and index 21 is panel number 22,
    // the first command of key 21. This is where rows and keys stop running in step.
    QCOMPARE(result.m_rows[20].m_strKeyNo, QByteArray("20"));
    QVERIFY(result.m_rows[20].m_bSecond);
    QCOMPARE(result.m_rows[21].m_strKeyNo, QByteArray("21"));
    QVERIFY(!result.m_rows[21].m_bSecond);
    QCOMPARE(result.AllMatch(), changedKey < 0);
    QCOMPARE(result.MatchCount(), CPanelVerify::kQueryCount - (changedKey < 0 ? 0 : 1));
    // Without a difference there is no row to look into, so FirstDifference() is dereferenced only
    // when a key was changed.
    if (changedKey >= 0) {
        QCOMPARE(result.FirstDifference()->m_nKeyIndex, changedKey);
        QCOMPARE(result.FirstDifference()->m_bSecond, second);
    }
}

void TestKeyExchange::verifySilentPanel()
{
    CBackgroundSimulator simulator(Silent());
    CSerialPort port;
    CSerialTimeouts timeouts = ShortTimeouts();
    // Every question goes unanswered, so this wait is spent once per question: 23 times 20 ms is
    // about half a second.
    timeouts.m_firstByte = 20ms;
    port.SetTimeouts(timeouts);
    QVERIFY(port.Open(simulator.SlavePath()));
    const CVerifyResult result = CPanelVerify::VerifyAllKeys(port, VerifiedProject());
    // Silence does not break off a verification. All the questions are asked, each gets a NoReply
    // row, and such a row counts as a difference, so the first one is panel number 1.
    QVERIFY(result.IsComplete());
    QCOMPARE(result.MatchCount(), 0);
    for (const CVerifyRow& row : result.m_rows) {
        QCOMPARE(row.m_state, CVerifyRow::State::NoReply);
        QVERIFY(row.m_strPanel.isEmpty());
    }
    QCOMPARE(result.FirstDifference()->m_nPanelNumber, 1);
}

// A stop during a wait for a silent panel ends it at once and asks nothing
// more; the question it cut short is no row.
void TestKeyExchange::verifyStopsAtOnce()
{
    for (int nRun = 0; nRun < 3; ++nRun) {
        CBackgroundSimulator simulator(Silent());
        CSerialPort port;
        CSerialTimeouts timeouts = ShortTimeouts();
        // The times are spaced so that only a wait cut short can pass: the stop comes after 100
        // ms, the limit is 1000 ms, and an uninterrupted wait for the first byte would take 2000
        // ms.
        timeouts.m_firstByte = 2000ms;
        port.SetTimeouts(timeouts);
        CStopGate stop;
        port.SetStopGate(&stop);
        QVERIFY(port.Open(simulator.SlavePath()));
        // The request has to come from another thread, because VerifyAllKeys() blocks this one
        // while it waits for the reply.
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(100ms);
            stop.Request();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        const CVerifyResult result = CPanelVerify::VerifyAllKeys(port, VerifiedProject());
        // Joined before any check: a failed QVERIFY returns from the function, and destroying a
        // thread that is still joinable ends the program.
        stopper.join();
        QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(result.m_bStopped);
        QVERIFY(result.m_rows.empty());
        QCOMPARE(simulator.ReceivedLineTexts().size(), 1);
    }
}

void TestKeyExchange::readBackThroughFaults_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<QByteArray>("key05"); // key 05's command; the rest as VerifiedProject has them
    QTest::addColumn<QList<int>>("unreadable"); // panel numbers; -1: every one
    QTest::addColumn<CVerifyRow::Fault>("fault");
    constexpr auto kNone = CVerifyRow::Fault::None;
    constexpr auto kForeign = CVerifyRow::Fault::ForeignBytes;
    // Six times this port's quiet gap, as 80 ms is well over the usual 50 ms.
    QTest::newRow("two bursts 30 ms apart") << BurstGap(30ms) << QByteArray("PJ ON") << QList<int>{} << kNone;
    QTest::newRow("two bursts, key-reply form") << [] {
        CSimulatorOptions options = BurstGap(30ms);
        options.m_bKeyReplyForm = true;
        return options;
    }() << QByteArray("PJ ON") << QList<int>{} << kNone;
    QTest::newRow("a zero byte in every reply") << ZeroByte() << QByteArray("PJ ON") << QList<int>{-1} << kForeign;
    // The length is given because a QByteArray made from a plain C string would end at the zero
    // byte and hold only "X".
    QTest::newRow("key-reply form, key 05 holds X\\0Y") << KeyReplyForm() << QByteArray("X\0Y", 3) << QList<int>{5} << kForeign;
    QTest::newRow("bare, key 05 holds X\\0Y") << Instant() << QByteArray("X\0Y", 3) << QList<int>{5} << kForeign;
    // The stored text itself looks like a reply for key 06. In this form only the panel's own
    // prefix for key 05 may be removed; in the bare form of the next row nothing may be.
    QTest::newRow("key-reply form, key 05 holds key 06's reply") << KeyReplyForm() << QByteArray("OK:06PJ") << QList<int>{} << kNone;
    QTest::newRow("bare, key 05 holds key 06's reply") << Instant() << QByteArray("OK:06PJ") << QList<int>{} << kNone;
    CSimulatorOptions misnumbered = KeyReplyForm();
    // Here a reply that names key 06 is a fault, while in the bare row above a text starting with
    // "OK:06" is a good command. One reply alone cannot settle that, so the reader has to take the
    // panel's form from more than the reply at hand.
    misnumbered.m_nMisnumberedKey = 5;
    QTest::newRow("key-reply form, key 05's reply names key 06") << misnumbered << QByteArray("PJ ON") << QList<int>{5}
                                                                 << CVerifyRow::Fault::OtherKey;
}

// Whatever the panel's replies look like, a read-back either takes exactly
// what the panel holds or calls the reply unreadable: never a command the
// panel does not hold, never a match or a difference from a reply it could
// not read; and only a panel read whole is one a project may be made of.
void TestKeyExchange::readBackThroughFaults()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(QByteArray, key05);
    QFETCH(QList<int>, unreadable);
    QFETCH(CVerifyRow::Fault, fault);
    CBackgroundSimulator simulator(panel);
    std::array<CKeyRecord, CPanelKeys::kCount> keys = VerifiedProject();
    // Index 4 is key 05, whose panel number is 5 as well.
    keys[4].m_strCommand = key05;
    CSerialPort port;
    ShortenQuietGap(port);
    QVERIFY(port.Open(simulator.SlavePath()));
    Store(port, keys);
    const CVerifyResult read = CPanelVerify::ReadAllKeys(port);
    const CVerifyResult verified = CPanelVerify::VerifyAllKeys(port, keys);
    // An unreadable reply still makes a row, so the run is complete in every case here. Whether
    // the content can be used is a separate question, answered by IsReadWhole() and AllMatch()
    // below.
    QVERIFY(read.IsComplete() && verified.IsComplete());
    QCOMPARE(read.IsReadWhole(), unreadable.isEmpty());
    QCOMPARE(verified.AllMatch(), unreadable.isEmpty());
    for (const CVerifyResult& result : {read, verified}) {
        for (const CVerifyRow& row : result.m_rows) {
            const QByteArray strHeld = CPanelProtocol::RecordBody(keys[size_t(row.m_nKeyIndex)], row.m_bSecond);
            if (unreadable.contains(-1) || unreadable.contains(row.m_nPanelNumber)) {
                QCOMPARE(row.m_state, CVerifyRow::State::Unreadable);
                QCOMPARE(row.m_fault, fault);
                QVERIFY(row.m_strPanel.isEmpty());
                continue;
            }
            // This holds for the plain read too: with no project to compare against, ReadAllKeys()
            // marks a row it could read as Match.
            QCOMPARE(row.m_state, CVerifyRow::State::Match);
            QCOMPARE(row.m_strPanel, strHeld);
        }
    }
}

void TestKeyExchange::pulledProjectUploadsTheSameLines_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::newRow("bare") << Instant();
    QTest::newRow("key-reply form") << KeyReplyForm();
}

// Read back into a project that has the labels, groups and rates but no
// commands, a panel's commands make the very lines that put them there;
// into a blank project, the same commands in every line.
void TestKeyExchange::pulledProjectUploadsTheSameLines()
{
    QFETCH(CSimulatorOptions, panel);
    CBackgroundSimulator simulator(panel);
    const std::array<CKeyRecord, CPanelKeys::kCount> keys = VerifiedProject();
    CSerialPort port;
    ShortenQuietGap(port);
    QVERIFY(port.Open(simulator.SlavePath()));
    QVERIFY(Upload(port, keys));
    const CVerifyResult result = CPanelVerify::ReadAllKeys(port);
    QVERIFY(result.IsComplete());

    std::array<CKeyRecord, CPanelKeys::kCount> withoutCommands = keys;
    for (CKeyRecord& key : withoutCommands) {
        // A marker and not an empty text, so that a command the read-back failed to fill in would
        // show up in the lines built below. Key 14 is empty in the project, so its marker must be
        // replaced by an empty command.
        key.m_strCommand = "?";
        key.m_strCommand2 = "?";
    }
    // The baud-rate keys' commands are no part of what the panel stores.
    withoutCommands[21].m_strCommand = keys[21].m_strCommand;
    withoutCommands[22].m_strCommand = keys[22].m_strCommand;
    const auto pulled = CPanelVerify::WithPanelCommands(withoutCommands, result);
    const CUploadPlan::Steps expected = CUploadPlan::Build(keys);
    const CUploadPlan::Steps into = CUploadPlan::Build(pulled);
    // Built on the default records, this project has other groups and rates than the uploaded one.
    // Its whole lines may therefore differ, and only the echo body, which carries the command, is
    // compared below; keys that set a rate are left out.
    const CUploadPlan::Steps blank = CUploadPlan::Build(CPanelVerify::WithPanelCommands(CPanelKeys::DefaultRecords(), result));
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        QCOMPARE(into[size_t(i)].m_strLine, expected[size_t(i)].m_strLine);
        if (!CPanelKeys::SetsRate(expected[size_t(i)].m_strKeyNo))
            QCOMPARE(blank[size_t(i)].m_strEchoBody, expected[size_t(i)].m_strEchoBody);
    }
}

void TestKeyExchange::exchangeOnFailingPort_data()
{
    QTest::addColumn<Exchange>("exchange");
    QTest::addColumn<PortFault>("fault");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("messages");

    // The expected texts are the English ones, and no test here sets a language, so these rows
    // depend on the language state the program starts with.
    const QString strOpenFailed = QStringLiteral("Open Com Failed!");
    const QStringList writeFailed = {QStringLiteral("Data Send Failed!")};
    const struct
    {
        const char* pszName;
        Exchange exchange;
        QString strOnWriteFailure;
    } exchanges[] = {
        // A failed write of a single line shows only its own message.
        {"send", Exchange::Send, QString()},
        {"two-command send", Exchange::SendTwoCommands, QStringLiteral("Send Error!")},
        {"query", Exchange::Query, QStringLiteral("Inquire Failed!")},
    };
    // Three exchanges with three faults each make nine rows. A failed opening gives the same text
    // for all of them and no notice; only on a failed write do their outcomes differ.
    for (const auto& row : exchanges) {
        QTest::addRow("%s, no such device", row.pszName) << row.exchange << PortFault::NoDevice << strOpenFailed
                                                         << QStringList();
        QTest::addRow("%s, held by another port object", row.pszName)
            << row.exchange << PortFault::Held << strOpenFailed << QStringList();
        QTest::addRow("%s, write fails", row.pszName) << row.exchange << PortFault::WriteStopped
                                                      << row.strOnWriteFailure << writeFailed;
    }
}

// Whatever fails, the port ends closed, the record keeps its command and
// nothing reaches the panel.
void TestKeyExchange::exchangeOnFailingPort()
{
    QFETCH(Exchange, exchange);
    QFETCH(PortFault, fault);
    QFETCH(QString, outcome);
    QFETCH(QStringList, messages);
    CBackgroundSimulator simulator(Instant());
    CPtyPair pty;
    // Empty unless the row stops the output, since it needs the terminal's path. It lives to the
    // end of the function, so the output stays stopped throughout the exchange.
    std::optional<CStoppedOutput> stopped;
    CSerialPort holder;
    CSerialPort port;
    QString strPort = QStringLiteral("/dev/no-such-panel");
    if (fault == PortFault::Held) {
        // The simulator's own path is used, so a line that got past the refused opening would be
        // recorded and caught by the last check. The holder keeps the port open until the function
        // ends.
        strPort = simulator.SlavePath();
        QVERIFY(holder.Open(strPort));
    } else if (fault == PortFault::WriteStopped) {
        strPort = pty.SlavePath();
        stopped.emplace(strPort);
        // Must come before the exchange, which would otherwise sit out the default write limit.
        ShortenWriteTimeout(port);
    }
    // Each exchange gets a key that suits it. Key 27 is the telling one for a single send: a reply
    // would replace "old" with the fixed text, so an unchanged record shows that the failure left
    // it alone.
    CKeyRecord key = exchange == Exchange::Send              ? Key("27", "old", 0, 3)
                     : exchange == Exchange::SendTwoCommands ? Key("21", "a", 17, 2, "b")
                                                             : Key("05", "A1B2");
    const CKeyRecord before = key;
    QCOMPARE(RunExchange(exchange, port, strPort, key), outcome);
    QVERIFY(!port.IsOpen());
    QCOMPARE(CPortNoticeText::Texts(port.Notices(), CLanguageState::Current()), messages);
    QVERIFY(key == before);
    QVERIFY(simulator.ReceivedLineTexts().isEmpty());
}

// Supplies main() with a core application and no GUI. The moc output is included after it because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestKeyExchange)
#include "tst_keyexchange.moc"
