/*
 * Exercises CSerialPort on the slave end of a pseudo-terminal while the test plays the far device
 * through the master end in CPtyPair. Replies due during a blocking Read come from CBurstWriter's
 * thread; lines the port writes are collected afterwards with ReadAvailable. Time-outs come from
 * the shared defaults, from a port's own SetTimeouts or from the CExchangeContext a port is built
 * on. As the defaults are shared by the whole process, init() puts short ones back before every
 * test. The tests of stopping call the context from a second thread while the port waits.
 */
#include "ExchangeContext.h"
#include "PanelProtocol.h"
#include "PortFailureText.h"
#include "PortNoticeText.h"
#include "PtyPair.h"
#include "RecordingSink.h"
#include "SerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// With the multiplier at zero the read total no longer grows with the number of bytes asked for: 0
// ms times the count plus 400 ms is 400 ms. The quiet gap and the write limits keep the values a
// fresh CSerialTimeouts has.
CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 400ms;
    return timeouts;
}

// Writes bursts to the master from another thread while the port blocks.
class CBurstWriter
{
public:
    // The thread starts here and holds the pty by reference, so the pty must outlive the writer.
    // The bursts and the gap are copied, so temporaries may be passed for them.
    CBurstWriter(CPtyPair& pty, QList<QByteArray> bursts, std::chrono::milliseconds gap)
        : m_thread([&pty, bursts, gap] {
              for (const QByteArray& burst : bursts) {
                  // The sleep comes before the write, so even the first burst is delayed. With a
                  // gap of 150 ms the bursts leave about 150 ms and 300 ms after construction,
                  // which gives the test time to enter Read.
                  std::this_thread::sleep_for(gap);
                  pty.Write(burst);
              }
          })
    {
    }
    // Leaving the writer's scope waits until every burst is written, even when Read returned
    // earlier. Without the join, destroying a running std::thread would terminate the program,
    // also when a failed check returns from the test early.
    ~CBurstWriter() { m_thread.join(); }

private:
    std::thread m_thread;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once per row, and init() runs before every one of those runs.
class TestSerialPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void openCloseAndReopen();
    void missingDeviceFailsToOpen();
    void heldPortFailsToOpen_data();
    void heldPortFailsToOpen();
    void lineIsRawAt9600_8N1();
    void writeReachesTheLine();
    void writeThatCannotCompleteFails();
    void readEndsAfterQuietGap_data();
    void readEndsAfterQuietGap();
    void readGapAtTheDefaults_data();
    void readGapAtTheDefaults();
    void writeTimeOutAtTheDefaults();
    void inputBeforeOpenIsDiscarded();
    void readCutsTextAtZeroByte();
    void readStopsAt2048Bytes();
    void readOnSilentLineTimesOut();
    void deviceGoingAwayMidReadEndsTheRead();
    void writeAfterDeviceWentAwayFails();
    void sendKeyRecordWritesTheLine();
    void failedSendShowsDataSendFailed();
    void portHeldByThisProgramNamesWho();
    void stopEndsAWaitForAReply_data();
    void stopEndsAWaitForAReply();
    void stopEndsAPauseOrAQuietGapAtOnce_data();
    void stopEndsAPauseOrAQuietGapAtOnce();
    void queriesReadTheReply_data();
    void queriesReadTheReply();
    void queryOnSilentPanelFails();
    void traceSeesLinesAndReplies();
};

void TestSerialPort::init()
{
    // Puts the short limits back after tests that install the program's own defaults, so the order
    // in which tests run does not matter.
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
}

void TestSerialPort::openCloseAndReopen()
{
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    CSerialPort port;
    QVERIFY(!port.IsOpen());
    QVERIFY(port.Open(pty.SlavePath()));
    QVERIFY(port.IsOpen());
    QVERIFY(port.Close());
    QVERIFY(!port.IsOpen());
    // Closing a port that is already closed must report success too.
    QVERIFY(port.Close());
    // Opening again shows that Close gave up the hold on the device; heldPortFailsToOpen shows
    // that a device still held is refused.
    QVERIFY(port.Open(pty.SlavePath()));
}

void TestSerialPort::missingDeviceFailsToOpen()
{
    CSerialPort port;
    QVERIFY(!port.Open(QStringLiteral("/dev/no-such-panel")));
    QVERIFY(!port.IsOpen());
    // The text put in beforehand shows that Read on a port that is not open leaves the caller's
    // buffer alone. On an open but silent line the buffer is emptied instead, as
    // readOnSilentLineTimesOut checks.
    QByteArray reply("untouched");
    QCOMPARE(port.Read(reply), 0u);
    QCOMPARE(reply, QByteArray("untouched"));
    QVERIFY(!port.Write("/1+01;"));
}

void TestSerialPort::heldPortFailsToOpen_data()
{
    // The word picks the branch that takes the device first. A word other than "delva" and "qt"
    // ends up in the flock branch.
    QTest::addColumn<QString>("holder");
    QTest::newRow("another port object") << QStringLiteral("delva");
    QTest::newRow("Qt lock file") << QStringLiteral("qt");
    QTest::newRow("flock, as picocom") << QStringLiteral("flock");
}

void TestSerialPort::heldPortFailsToOpen()
{
    QFETCH(QString, holder);
    CPtyPair pty;
    CSerialPort other;
    // Constructing the QSerialPort just names the device; it takes hold of it in open(), so the
    // object does no harm in the other rows.
    QSerialPort qtHolder(pty.SlavePath());
    int nFlockHolder = -1;
    if (holder == QLatin1String("delva")) {
        QVERIFY(other.Open(pty.SlavePath()));
    } else if (holder == QLatin1String("qt")) {
        QVERIFY(qtHolder.open(QIODevice::ReadWrite));
    } else {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        nFlockHolder = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(nFlockHolder >= 0);
        // A flock lock belongs to the open file description, so it stands in the way of another
        // open in the same process as well. LOCK_NB makes a lock that cannot be had fail at once
        // instead of hanging the test.
        QCOMPARE(::flock(nFlockHolder, LOCK_EX | LOCK_NB), 0);
    }

    CSerialPort port;
    QVERIFY(!port.Open(pty.SlavePath()));
    QVERIFY(!port.IsOpen());
    if (nFlockHolder >= 0)
        ::close(nFlockHolder);
}

void TestSerialPort::lineIsRawAt9600_8N1()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // Terminal settings belong to the device and not to a descriptor, so a second descriptor reads
    // back what the port has set.
    const int fd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    termios tio{};
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    QCOMPARE(::cfgetospeed(&tio), speed_t(B9600));
    QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
    // These three bits clear mean no parity, one stop bit and no hardware flow control.
    QCOMPARE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    // Set, these flags would let the driver alter or swallow input: ICRNL turns a carriage return
    // into a line feed, ISTRIP drops the eighth bit, and IXON takes two control characters for
    // itself.
    QCOMPARE(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), tcflag_t(0));
    // ICANON would hold a reply back until a line end, and ECHO would send the panel's own bytes
    // back to it.
    QCOMPARE(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), tcflag_t(0));
    QCOMPARE(tio.c_oflag & OPOST, tcflag_t(0));
}

void TestSerialPort::writeReachesTheLine()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // The CR LF inside the line would come out changed if the driver still processed output, so
    // the exact comparison also covers the raw setting.
    QVERIFY(port.Write("/1+05\r\nON;"));
    QCOMPARE(pty.ReadAvailable(50ms, 1s), QByteArray("/1+05\r\nON;"));
}

void TestSerialPort::writeThatCannotCompleteFails()
{
    CPtyPair pty; // nobody reads the master, so the line backs up
    CSerialPort port;
    CSerialTimeouts timeouts = ShortTimeouts();
    // The per-byte part must be zero here. At the default 10 ms a byte, 1,048,576 bytes would
    // allow almost three hours, while 0 ms a byte plus 200 ms stays at 200 ms.
    timeouts.m_writeTotalMultiplier = 0ms;
    timeouts.m_writeTotalConstant = 200ms;
    port.SetTimeouts(timeouts);
    QVERIFY(port.Open(pty.SlavePath()));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!port.Write(QByteArray(1 << 20, 'x')));
    // The bound lies far above the 200 ms limit, so a busy machine does not fail the test while a
    // write that hangs does.
    QVERIFY(elapsed.elapsed() < 5000);
}

void TestSerialPort::readEndsAfterQuietGap_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("expected");
    // The quiet gap is not shortened by ShortTimeouts and stays at its default of 50 ms. A pause
    // of 150 ms exceeds it and ends the read after "first"; a pause of 10 ms does not, so both
    // bursts come back joined.
    QTest::newRow("gap 150 ms: first burst only") << 150 << QByteArray("first");
    QTest::newRow("gap 10 ms: both bursts") << 10 << QByteArray("firstsecond");
}

void TestSerialPort::readEndsAfterQuietGap()
{
    QFETCH(int, gapMs);
    QFETCH(QByteArray, expected);
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    quint32 nCount = 0;
    {
        // The inner block joins the writer before the result is checked. In the 150 ms row Read
        // returns before "second" is written, so the join still has that burst to wait for.
        CBurstWriter writer(pty, {"first", "second"}, std::chrono::milliseconds(gapMs));
        nCount = port.Read(reply);
    }
    QCOMPARE(reply, expected);
    QCOMPARE(nCount, quint32(expected.size()));
}

// The program's own time-outs, not a test's: the 50 ms quiet gap keeps a
// reply whose halves come 30 ms apart whole and ends one at a 90 ms pause.
void TestSerialPort::readGapAtTheDefaults_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("bursts 30 ms apart: read whole") << 30 << QByteArray("OK:05A1B2\r\n");
    QTest::newRow("bursts 90 ms apart: first burst only") << 90 << QByteArray("OK:05");
}

void TestSerialPort::readGapAtTheDefaults()
{
    QFETCH(int, gapMs);
    QFETCH(QByteArray, expected);
    // Replaces the short limits from init(), as this test is about the values a fresh
    // CSerialTimeouts carries.
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPtyPair pty;
    CSerialPort port;
    // The rows lie on either side of 50 ms, so this check points at a changed default before the
    // rows fail for a less obvious reason.
    QCOMPARE(port.DefaultTimeouts().m_readInterval, 50ms);
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    {
        CBurstWriter writer(pty, {"OK:05", "A1B2\r\n"}, std::chrono::milliseconds(gapMs));
        port.Read(reply);
    }
    QCOMPARE(reply, expected);
}

// 10 ms a byte plus 100 ms: a line of 10 bytes that cannot leave (the far
// end reads nothing and the line is full) fails after 200 ms.
void TestSerialPort::writeTimeOutAtTheDefaults()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPtyPair pty;
    const QByteArray strLine = "/1+05A1B2;";
    // Ten bytes at 10 ms each plus 100 ms make 200 ms, the lower bound checked at the end.
    QCOMPARE(CSerialPort::DefaultTimeouts().WriteTotal(strLine.size()), 200ms);
    // Opened before the port, which may take the device for itself.
    const int nFiller = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(nFiller >= 0);
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // The pseudo-terminal moves bytes on to the master a little later, so
    // it is full only once a fill after a pause takes nothing more.
    const QByteArray chunk(4096, 'f');
    // Fills the line in rounds with a pause of 20 ms between them. The cap of 100 rounds limits
    // the sleeping to about two seconds if the line never stops taking bytes.
    for (int nRound = 0; nRound < 100; ++nRound) {
        qint64 nTaken = 0;
        // The descriptor does not block, so write returns -1 once there is no room and ends the
        // inner loop. A short write counts with what it took.
        for (ssize_t nWritten; (nWritten = ::write(nFiller, chunk.constData(), size_t(chunk.size()))) > 0;)
            nTaken += nWritten;
        // The first round cannot end the filling, since bytes may still move on to the master
        // during the pause after it.
        if (nRound > 0 && nTaken == 0)
            break;
        std::this_thread::sleep_for(20ms);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    const bool bWritten = port.Write(strLine);
    // The time is taken and the filler closed before the checks, because a failing check returns
    // from the function on the spot.
    const qint64 nMs = elapsed.elapsed();
    ::close(nFiller);
    QVERIFY(!bWritten);
    // The lower bound shows that the write waited out its limit and did not give up at the first
    // refusal of the full line.
    QVERIFY2(nMs >= 200 && nMs < 5000, qPrintable(QString::number(nMs)));
}

// What the far end sent before the port was opened is no reply to anything
// the port will write.
void TestSerialPort::inputBeforeOpenIsDiscarded()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPtyPair pty;
    pty.Write("OK:05stale\r\n");
    // Gives the stale bytes time to reach the slave's input queue. If they arrived after Open,
    // they would be read as part of the reply.
    QTest::qWait(50);
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    {
        CBurstWriter writer(pty, {"OK:05fresh\r\n"}, 30ms);
        port.Read(reply);
    }
    QCOMPARE(reply, QByteArray("OK:05fresh\r\n"));
}

void TestSerialPort::readCutsTextAtZeroByte()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // The length is given because the plain constructor would stop at the zero byte: 5 bytes of
    // "OK:05", the zero, 2 of "AB" and 2 of line end make 10.
    pty.Write(QByteArray("OK:05\0AB\r\n", 10));
    QByteArray reply;
    // The count covers all 10 bytes taken from the line, while the text ends before the zero byte
    // and holds 5. The two agree just for replies without a zero byte.
    QCOMPARE(port.Read(reply), 10u);
    QCOMPARE(reply, QByteArray("OK:05"));
}

void TestSerialPort::readStopsAt2048Bytes()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    quint32 nCount = 0;
    {
        // The burst is larger than one read returns, so the read ends by being full: 2048 of the
        // 3000 bytes come back and 952 are not part of this reply.
        CBurstWriter writer(pty, {QByteArray(3000, 'b')}, 0ms);
        nCount = port.Read(reply);
    }
    QCOMPARE(nCount, 2048u);
    QCOMPARE(reply, QByteArray(2048, 'b'));
}

void TestSerialPort::readOnSilentLineTimesOut()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // The old text must be gone after a read that timed out, so a caller cannot take an earlier
    // reply for a new one.
    QByteArray reply("stale");
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(port.Read(reply), 0u);
    // Ten milliseconds below the 400 ms total leave room for coarse timers.
    QVERIFY(elapsed.elapsed() >= 390);
    QVERIFY(reply.isEmpty());
}

void TestSerialPort::deviceGoingAwayMidReadEndsTheRead()
{
    CPtyPair pty;
    CSerialPort port;
    CSerialTimeouts timeouts = ShortTimeouts();
    // A total of 5 s tells the two endings apart: the master closes after about 100 ms, so a read
    // that takes less than 4 s was ended by the hang-up and not by the time-out.
    timeouts.m_readTotalConstant = 5s;
    port.SetTimeouts(timeouts);
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    QElapsedTimer elapsed;
    elapsed.start();
    quint32 nCount = 0;
    {
        std::thread unplug([&pty] {
            std::this_thread::sleep_for(100ms);
            pty.CloseMaster();
        });
        nCount = port.Read(reply);
        unplug.join();
    }
    QCOMPARE(nCount, 0u);
    QVERIFY(reply.isEmpty());
    QVERIFY(elapsed.elapsed() < 4000);
    // The purge that ends every read fails on a vanished device and says so,
    // to whoever ran the exchange: the port shows nothing itself.
    QCOMPARE(CPortNoticeText::Texts(port.Notices(), CLanguageState::Current()), QStringList{QStringLiteral("purgecom  -- read")});
    // Closing must succeed although the device behind the port no longer exists.
    QVERIFY(port.Close());
}

void TestSerialPort::writeAfterDeviceWentAwayFails()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    // The device vanishes between two calls here, not during one, so the write itself has to
    // notice it.
    pty.CloseMaster();
    QVERIFY(!port.Write("/1+01A;"));
    QByteArray reply;
    QCOMPARE(port.Read(reply), 0u);
}

void TestSerialPort::sendKeyRecordWritesTheLine()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    CKeyRecord key;
    key.m_strKeyNo = "21";
    key.m_strCommand = "VOL+";
    key.m_strCommand2 = "VOL-";
    // The record's second command goes out, so the flag true selects m_strCommand2 over
    // m_strCommand. The key number 21 appears as 23 on the line.
    QVERIFY(port.SendLine(CPanelProtocol::RecordLine(key, true)));
    // Collecting the first line here empties the master, so the next comparison sees the second
    // line alone.
    QCOMPARE(pty.ReadAvailable(50ms, 1s), QByteArray("/*+23VOL-;"));
    // The last argument lands after the slash and "05" after the plus, followed by the command and
    // a semicolon. The first argument, 2, does not show in the text.
    QVERIFY(port.SendLine(CPanelProtocol::KeyLine(2, "PWR", "05", 3)));
    QCOMPARE(pty.ReadAvailable(50ms, 1s), QByteArray("/3+05PWR;"));
}

void TestSerialPort::failedSendShowsDataSendFailed()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    pty.CloseMaster();
    CRecordingSink sink;
    QVERIFY(!port.SendLine(CPanelProtocol::KeyLine(2, "PWR", "05", 1)));
    QCOMPARE(CPortNoticeText::Texts(port.Notices(), CLanguageState::Current()), QStringList{QStringLiteral("Data Send Failed!")});

    QByteArray reply;
    // The query fails while sending its line, so it leaves the same notice as SendLine. Notices
    // pile up on the port in order, which is why two are expected next.
    QVERIFY(!port.Query(CPanelProtocol::VersionQueryLine(), reply));
    QCOMPARE(CPortNoticeText::Texts(port.Notices(), CLanguageState::Current()),
             (QStringList{QStringLiteral("Data Send Failed!"), QStringLiteral("Data Send Failed!")}));
    // Nothing is shown from the port itself, whatever thread it runs on.
    QVERIFY(sink.m_messages.isEmpty());
}

// Another of this program's runs has the port: the reason names that run,
// not "another program: delva".
void TestSerialPort::portHeldByThisProgramNamesWho()
{
    CPtyPair pty;
    // The holder's name is kept in the context, so two contexts stand for two runs within this one
    // process. The name is set before the port opens.
    CExchangeContext window;
    window.SetHolder(QStringLiteral("the panel window"));
    CSerialPort holder(window);
    QVERIFY(holder.Open(pty.SlavePath()));
    CExchangeContext site;
    CSerialPort port(site);
    QVERIFY(!port.Open(pty.SlavePath()));
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::Held);
    QCOMPARE(CPortFailureText::Reason(port.LastError()),
             pty.SlavePath() + QStringLiteral(" is in use by the panel window of this program. Let it finish, or stop it "
                                              "there, and try again."));
    // The device must be free again after Close, and the port that was refused can then open it
    // without being rebuilt.
    holder.Close();
    QVERIFY(port.Open(pty.SlavePath()));
}

void TestSerialPort::stopEndsAWaitForAReply_data()
{
    QTest::addColumn<bool>("abandon");
    QTest::addColumn<bool>("replyArriving");
    QTest::addColumn<bool>("readToItsEnd");
    // A plain stop with a reply under way is the one row where Read delivers the reply; the other
    // three end it with nothing.
    QTest::newRow("stop, silent line") << false << false << false;
    QTest::newRow("stop, reply arriving") << false << true << true;
    QTest::newRow("abandon, silent line") << true << false << false;
    QTest::newRow("abandon, reply arriving") << true << true << false;
}

// A stop ends a wait for a reply at once while nothing arrives; a reply
// already arriving is read to its end, unless the run is abandoned.
void TestSerialPort::stopEndsAWaitForAReply()
{
    QFETCH(bool, abandon);
    QFETCH(bool, replyArriving);
    QFETCH(bool, readToItsEnd);
    constexpr auto kStopAfter = 150ms;
    CPtyPair pty;
    CExchangeContext context;
    CSerialTimeouts timeouts;
    // A quiet gap a loaded machine's scheduling cannot open between bytes.
    timeouts.m_readInterval = 1s;
    timeouts.m_readTotalMultiplier = 0ms;
    // The limits are far longer than the stop delay of 150 ms, so an early return on a silent line
    // can come from the stop alone.
    timeouts.m_readTotalConstant = 10s;
    context.SetTimeouts(timeouts);
    CSerialPort port(context);
    QVERIFY(port.Open(pty.SlavePath()));
    // The lambda holds the context and the row's flags by reference, so the thread is joined
    // before the function's checks can return.
    std::thread stop([&] {
        std::this_thread::sleep_for(kStopAfter);
        abandon ? context.Abandon() : context.RequestStop();
    });
    // Bytes 20 ms apart, well inside the quiet gap, for 400 ms.
    QList<QByteArray> bytes;
    // Twenty bytes at 20 ms take 400 ms, so the stop at 150 ms falls after about seven of them. On
    // a silent row the condition keeps the list empty.
    for (int i = 0; replyArriving && i < 20; ++i)
        bytes << QByteArray(1, char('a' + i));
    std::optional<CBurstWriter> writer;
    if (replyArriving)
        writer.emplace(pty, bytes, 20ms);
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray reply;
    // In the row read to its end, this returns after the last byte plus the quiet gap of 1 s,
    // about 1.4 s in all, so that row has no upper time bound.
    const quint32 nCount = port.Read(reply);
    const qint64 nMs = elapsed.elapsed();
    stop.join();
    writer.reset();
    if (readToItsEnd) {
        QCOMPARE(nCount, 20u);
        QVERIFY(!port.StoppedWaiting());
    } else {
        // An abandoned read reports nothing even when bytes have already arrived: the partial
        // reply is dropped, not handed over.
        QCOMPARE(nCount, 0u);
        QVERIFY(reply.isEmpty());
        QVERIFY(port.StoppedWaiting());
        QVERIFY2(nMs < 1000, QByteArray::number(nMs));
    }
}

void TestSerialPort::stopEndsAPauseOrAQuietGapAtOnce_data()
{
    QTest::addColumn<QString>("wait");
    // The two flags give the steps of the stopping thread. A pause ends at a plain stop, while the
    // rows with a reply under way need the abandon.
    QTest::addColumn<bool>("requestFirst");
    QTest::addColumn<bool>("abandon");
    QTest::newRow("pause, stop") << "pause" << true << false;
    QTest::newRow("pause, abandon") << "pause" << false << true;
    QTest::newRow("quiet gap, abandon") << "gap" << false << true;
    QTest::newRow("quiet gap, stop then abandon") << "gap" << true << true;
    QTest::newRow("reply streaming in, abandon") << "stream" << false << true;
    QTest::newRow("reply streaming in, stop then abandon") << "stream" << true << true;
}

// Each wait sleeps until something happens, the stop included: a pause, the
// quiet gap after a reply's bytes and the gathering of a reply still coming
// end as the stop that ends them comes, not at the end of a 10 s gap or
// pause. A stop alone lets a reply being read run on; only the abandon after
// it ends that.
void TestSerialPort::stopEndsAPauseOrAQuietGapAtOnce()
{
    QFETCH(QString, wait);
    QFETCH(bool, requestFirst);
    QFETCH(bool, abandon);
    constexpr auto kLongWait = 10s;
    constexpr auto kStepAfter = 150ms;
    CPtyPair pty;
    CExchangeContext context;
    CSerialTimeouts timeouts;
    timeouts.m_readInterval = kLongWait;
    timeouts.m_readTotalMultiplier = 0ms;
    // Twice the quiet gap, so that in the "gap" rows the total of 20 s cannot run out before the
    // gap of 10 s.
    timeouts.m_readTotalConstant = 2 * kLongWait;
    context.SetTimeouts(timeouts);
    CSerialPort port(context);
    QVERIFY(port.Open(pty.SlavePath()));
    QList<QByteArray> bursts{"OK:05"};
    // The bursts come to 1600 bytes, below the 2048 that would end a read by filling it, and 800
    // ms reaches past both steps of the stopping thread.
    if (wait == QStringLiteral("stream"))
        bursts = QList<QByteArray>(200, QByteArray(8, 'b')); // at most 2 bytes a millisecond, for 800 ms
    std::optional<CBurstWriter> writer;
    if (wait != QStringLiteral("pause"))
        writer.emplace(pty, bursts, 4ms);
    QElapsedTimer elapsed;
    elapsed.start();
    // With both flags set, the stop comes at about 150 ms and the abandon at about 300 ms;
    // otherwise the single step comes at 150 ms. The clock starts before the thread, so these are
    // lower limits for the measured time.
    std::thread stop([&] {
        std::this_thread::sleep_for(kStepAfter);
        if (requestFirst)
            context.RequestStop();
        if (!abandon)
            return;
        if (requestFirst)
            std::this_thread::sleep_for(kStepAfter);
        context.Abandon();
    });
    QByteArray reply;
    // Both calls report being cut short through their result: Pause returns false, and Read
    // returns 0 although bytes have come in.
    const bool bEnded = wait == QStringLiteral("pause") ? !port.Pause(kLongWait) : port.Read(reply) == 0;
    const qint64 nMs = elapsed.elapsed();
    stop.join();
    writer.reset();
    QVERIFY(bEnded);
    QVERIFY(port.Stopped());
    QVERIFY2(nMs < 3000, QByteArray::number(nMs));
    // The stop alone did not end the reply being read.
    if (wait != QStringLiteral("pause") && requestFirst)
        QVERIFY2(nMs >= 2 * kStepAfter.count() - 50, QByteArray::number(nMs));
}

void TestSerialPort::queriesReadTheReply_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("version") << QStringLiteral("version") << QByteArray("/+2400;");
    QTest::newRow("parameters") << QStringLiteral("parameters") << QByteArray("/+2600;");
    // The key number is padded to two digits, so 7 becomes "07" after the 25.
    QTest::newRow("key 7") << QStringLiteral("key") << QByteArray("/+2507;");
}

void TestSerialPort::queriesReadTheReply()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, line);
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    bool bOk = false;
    {
        // The reply goes out on a timer and does not depend on the query, so the line the port
        // wrote is checked separately once the reply has been read.
        CBurstWriter writer(pty, {"TOVIK-23 V1.0\r\n"}, 30ms);
        if (query == QLatin1String("version"))
            bOk = port.Query(CPanelProtocol::VersionQueryLine(), reply);
        else if (query == QLatin1String("parameters"))
            bOk = port.Query(CPanelProtocol::KeyParametersQueryLine(), reply);
        else
            bOk = port.Query(CPanelProtocol::KeyQueryLine(7), reply);
    }
    QVERIFY(bOk);
    QCOMPARE(reply, QByteArray("TOVIK-23 V1.0\r\n"));
    QCOMPARE(pty.ReadAvailable(20ms, 200ms), line);
}

void TestSerialPort::queryOnSilentPanelFails()
{
    CPtyPair pty;
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    // The line itself can be sent, but a query without a reply within 400 ms still counts as
    // failed.
    QVERIFY(!port.Query(CPanelProtocol::VersionQueryLine(), reply));
    QVERIFY(reply.isEmpty());
}

void TestSerialPort::traceSeesLinesAndReplies()
{
    CPtyPair pty;
    CSerialPort port;
    QList<QPair<CSerialPort::TraceEvent, QByteArray>> events;
    // Set before Open, so an event caused by opening would be recorded too. The count of three
    // below shows that there is none.
    port.SetTrace([&events](const CSerialPort::TraceNote& note) { events.append({note.m_event, note.m_strBytes}); });
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    {
        CBurstWriter writer(pty, {"OK:05A\r\n"}, 30ms);
        QVERIFY(port.SendLine(CPanelProtocol::KeyLine(2, "A", "05", 1)));
        port.Read(reply);
    }
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[0].first, CSerialPort::TraceEvent::LineWritten);
    QCOMPARE(events[0].second, QByteArray("/1+05A;"));
    QCOMPARE(events[1].first, CSerialPort::TraceEvent::ReplyRead);
    QCOMPARE(events[1].second, QByteArray("OK:05A\r\n"));
    // The purge is reported after the reply it follows, as an event of its own.
    QCOMPARE(events[2].first, CSerialPort::TraceEvent::Purged);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
