// Ports across the network: tovik-sim and ser2net serving the panel raw and
// with RFC 2217, the same read rules as on a cable, and connections that
// fail saying why.
#include "CliProjects.h"
#include "CliRun.h"
#include "MisbehavingServer.h"
#include "PanelProtocol.h"
#include "PortFailureText.h"
#include "PortNoticeText.h"
#include "Ser2NetProcess.h"
#include "SerialPort.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

QString Scheme(bool bRfc2217)
{
    return bRfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
}

QStringList SimulatorOptions(bool bRfc2217, QStringList extra = {})
{
    // With bRfc2217 false and no extra the result is "--instant --tcp 0". No test assumes a port
    // number; each reads the address in use back from SlavePath().
    return QStringList{QStringLiteral("--instant"), QStringLiteral("--") + Scheme(bRfc2217), QStringLiteral("0")} + extra;
}

CSerialTimeouts ShortTimeouts()
{
    // A zero multiplier takes the length of the read out of the total limit, so a panel that stays
    // silent costs 3 s however much was asked for. The other timeouts keep their defaults, among
    // them the quiet gap that readEndsAfterQuietGap measures.
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 3s;
    return timeouts;
}

// Sends key 05's line with strCommand and reads the panel's echo.
QByteArray EchoOf(const QString& strPort, const QByteArray& strCommand)
{
    // The port is local, so it is gone when the function returns and a second call has to open the
    // same address afresh. Failures come back as text in place of the echo, which makes the
    // caller's QCOMPARE print the reason next to the reply it expected.
    CSerialPort port;
    port.SetTimeouts(ShortTimeouts());
    if (!port.Open(strPort))
        return "open failed: " + CPortFailureText::Reason(port.LastError()).toUtf8();
    if (!port.SendLine(CPanelProtocol::KeyLine(2, strCommand, "05", 1)))
        return "write failed";
    // The count from Read is not looked at: whatever arrived is returned, be it nothing or part of
    // a reply, and the caller's comparison decides. The gap test depends on this to see "OK:0"
    // alone.
    QByteArray reply;
    port.Read(reply);
    return reply;
}

// The most this process has had resident, in KiB.
qint64 PeakResidentKiB()
{
    // VmHWM is the kernel's high-water mark for resident memory. It does not fall when memory is
    // freed, so the difference of two readings also shows a buffer that grew and was released in
    // between.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Without MultilineOption the ^ would match only at the start of the whole text, and VmHWM is
    // not the first entry. A line such as "VmHWM:     20480 kB" yields 20480.
    const QRegularExpression peak(QStringLiteral("^VmHWM:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return peak.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Whether this user may make private network and mount namespaces.
bool CanUnshare()
{
    // The flags are the ones silentNameServerWithinConnectLimit uses, so the probe fails wherever
    // that test could not start: -r maps the user to root in a new user namespace, -n and -m add
    // the network and mount ones. If unshare itself is not installed, waitForFinished() returns
    // false and the answer is no.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rnm"), QStringLiteral("true")});
    return probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

quint16 ClosedPort()
{
    // Listening on port 0 lets the system pick a free number. The number is read while the server
    // still listens; the destructor then closes it, leaving a port that nobody serves. Zero means
    // that listening failed, and the caller checks for it.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

// Qt Test runs the private slots as tests and calls each one that has a matching _data slot once
// per row of its table. There are no fields and no init or cleanup slots: every test builds its
// own simulator and servers as locals. Tests that need ser2net, python3, IPv6 or namespaces skip
// themselves where these are lacking.
class TestNetworkPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void throughTovikSim_data();
    void throughTovikSim();
    void simulatorListensOnIpv6Too_data();
    void simulatorListensOnIpv6Too();
    void throughSer2Net_data();
    void throughSer2Net();
    void readEndsAfterQuietGap_data();
    void readEndsAfterQuietGap();
    void refusedConnectionEndsAtOnce();
    void badAddresses_data();
    void badAddresses();
    void rawServerOpenedAsRfc2217();
    void cliTakesAddressesAsPorts();
    void hostNameIsLookedUp();
    void schemeInAnyCase_data();
    void schemeInAnyCase();
    void floodDuringSetupIsDropped_data();
    void floodDuringSetupIsDropped();
    void hangUpDuringSetupIsNamed_data();
    void hangUpDuringSetupIsNamed();
    void hangUpDuringExchangeIsNamed();
    void cutReplyIsAFailure_data();
    void cutReplyIsAFailure();
    void uploadNamesTheClosedConnection_data();
    void uploadNamesTheClosedConnection();
    void readBackNamesTheClosedConnection_data();
    void readBackNamesTheClosedConnection();
    void siteRowNamesTheClosedConnection();
    void ser2NetPortInUseIsHeld_data();
    void ser2NetPortInUseIsHeld();
    void silentNameServerWithinConnectLimit();
};

void TestNetworkPort::throughTovikSim_data()
{
    // These rows also serve throughSer2Net. 0xFF is Telnet's escape byte, which RFC 2217 doubles
    // in data: the four bytes FF 01 FF FF travel as FF FF 01 FF FF FF FF and must come back as
    // four. On a raw connection nothing is doubled, so the same command checks that no escaping is
    // applied there.
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("raw") << false << QByteArray("A1B2");
    QTest::newRow("rfc2217") << true << QByteArray("A1B2");
    QTest::newRow("raw, 0xFF") << false << QByteArray("\xFF\x01\xFF\xFF");
    QTest::newRow("rfc2217, 0xFF both ways") << true << QByteArray("\xFF\x01\xFF\xFF");
}

void TestNetworkPort::throughTovikSim()
{
    QFETCH(bool, rfc2217);
    QFETCH(QByteArray, command);
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(rfc2217));
    // An empty path fails here too, so a simulator that did not start is told apart from a wrong
    // echo.
    QVERIFY(simulator.SlavePath().startsWith(Scheme(rfc2217) + QStringLiteral("://")));
    // The panel answers "OK:", the key and the command, so A1B2 for key 05 comes back as
    // "OK:05A1B2" with CR and LF.
    QCOMPARE(EchoOf(simulator.SlavePath(), command), "OK:05" + command + "\r\n");
    // Again, so a port that was closed can be opened once more.
    QCOMPARE(EchoOf(simulator.SlavePath(), command), "OK:05" + command + "\r\n");
}

void TestNetworkPort::simulatorListensOnIpv6Too_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("raw") << false;
    QTest::newRow("rfc2217") << true;
}

void TestNetworkPort::simulatorListensOnIpv6Too()
{
    QFETCH(bool, rfc2217);
    QTcpServer probe;
    // Without an IPv6 loopback the connection could not work whatever the simulator does, hence a
    // skip and not a failure. The probe takes a port of its own and is closed before the simulator
    // starts.
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        QSKIP("this machine has no IPv6 loopback");
    probe.close();
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(rfc2217));
    QString strAddress = simulator.SlavePath();
    strAddress.replace(QStringLiteral("127.0.0.1"), QStringLiteral("[::1]"));
    // replace() says nothing when it finds no match. Without this check a changed address format
    // would let the test pass over IPv4.
    QVERIFY2(strAddress.contains(QStringLiteral("[::1]")), qPrintable(strAddress));
    QCOMPARE(EchoOf(strAddress, "A1B2"), QByteArray("OK:05A1B2\r\n"));
}

void TestNetworkPort::throughSer2Net_data()
{
    throughTovikSim_data();
}

void TestNetworkPort::throughSer2Net()
{
    QFETCH(bool, rfc2217);
    QFETCH(QByteArray, command);
    if (CSer2NetProcess::Program().isEmpty())
        QSKIP("ser2net is not installed (scripts/setup installs it)");
    // No network option this time: the simulator's path is handed to ser2net as its serial device,
    // and ser2net alone provides the network side. The server is declared after the simulator and
    // so is destroyed before it.
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--instant")});
    QVERIFY(!simulator.SlavePath().isEmpty());
    CSer2NetProcess server(simulator.SlavePath(), rfc2217);
    QVERIFY(!server.Address().isEmpty());
    QCOMPARE(EchoOf(server.Address(), command), "OK:05" + command + "\r\n");
    QCOMPARE(EchoOf(server.Address(), command), "OK:05" + command + "\r\n");
}

void TestNetworkPort::readEndsAfterQuietGap_data()
{
    // The whole reply to A1 is the nine bytes of "OK:05A1" with CR and LF, and the first burst is
    // its first four, "OK:0". A pause of 20 ms must be bridged and one of 150 ms must end the
    // read, so the read's quiet gap has to lie between the two, on both kinds of connection.
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("raw, gap 150 ms: first burst only") << false << 150 << QByteArray("OK:0");
    QTest::newRow("raw, gap 20 ms: whole") << false << 20 << QByteArray("OK:05A1\r\n");
    QTest::newRow("rfc2217, gap 150 ms: first burst only") << true << 150 << QByteArray("OK:0");
    QTest::newRow("rfc2217, gap 20 ms: whole") << true << 20 << QByteArray("OK:05A1\r\n");
}

void TestNetworkPort::readEndsAfterQuietGap()
{
    QFETCH(bool, rfc2217);
    QFETCH(int, gapMs);
    QFETCH(QByteArray, expected);
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH),
                                SimulatorOptions(rfc2217, {QStringLiteral("--burst-gap"), QString::number(gapMs)}));
    QCOMPARE(EchoOf(simulator.SlavePath(), "A1"), expected);
}

void TestNetworkPort::refusedConnectionEndsAtOnce()
{
    // The port was free a moment ago and nobody listens on it, so the system refuses the
    // connection at once.
    const quint16 nPort = ClosedPort();
    QVERIFY(nPort != 0);
    for (bool bRfc2217 : {false, true}) {
        const QString strAddress = QStringLiteral("%1://127.0.0.1:%2").arg(Scheme(bRfc2217)).arg(nPort);
        CSerialPort port;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!port.Open(strAddress));
        // The connect limit is 3 s. Staying under one second shows that the refusal itself ended
        // Open, not the limit running out.
        QVERIFY(elapsed.elapsed() < 1000);
        QCOMPARE(port.LastError().m_kind, CPortError::Kind::Refused);
        // The message quotes the address just as it was given to Open, scheme included, so both
        // rounds of the loop expect their own text.
        QCOMPARE(CPortFailureText::Message(port.LastError()),
                 QStringLiteral("Open Com Failed!\n%1 refused the connection. Check the port number and that the "
                                "device server is on.")
                     .arg(strAddress));
    }
}

void TestNetworkPort::badAddresses_data()
{
    // Valid ports run from 1 to 65535, so 0 and 70000 fall just outside at either end. A path or a
    // user name has no meaning for a serial port and is rejected, not ignored.
    QTest::addColumn<QString>("address");
    QTest::newRow("no host") << QStringLiteral("tcp://:4001");
    QTest::newRow("no port") << QStringLiteral("tcp://10.0.0.7");
    QTest::newRow("port 0") << QStringLiteral("rfc2217://10.0.0.7:0");
    QTest::newRow("port too big") << QStringLiteral("tcp://10.0.0.7:70000");
    QTest::newRow("a path") << QStringLiteral("tcp://10.0.0.7:4001/panel");
    QTest::newRow("a user") << QStringLiteral("rfc2217://me@10.0.0.7:4001");
}

void TestNetworkPort::badAddresses()
{
    QFETCH(QString, address);
    CSerialPort port;
    QVERIFY(!port.Open(address));
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::BadAddress);
}

// A server that speaks no Telnet never agrees to port control.
void TestNetworkPort::rawServerOpenedAsRfc2217()
{
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(false));
    // Only the scheme is changed, so the TCP connection succeeds and what fails is the negotiation
    // after it.
    QString strAddress = simulator.SlavePath();
    strAddress.replace(QStringLiteral("tcp://"), QStringLiteral("rfc2217://"));
    CSerialPort port;
    QVERIFY(!port.Open(strAddress));
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::NoPortControl);
}

void TestNetworkPort::cliTakesAddressesAsPorts()
{
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(true));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // COM2 is given the network address through DELVA_COM2. The variable goes into a copy of the
    // environment meant for the run, so this process and the later tests do not see it.
    environment.insert(QStringLiteral("DELVA_COM2"), simulator.SlavePath());
    const CCliRun viaName = CCliRun::Run(Args({"--port", "COM2", "send", "--key", "05", "--command", "ON"}), {}, {}, environment);
    QCOMPARE(viaName.m_nExitCode, 0);
    // The words are the program's own, spelling included, and must match letter for letter.
    QVERIFY(viaName.m_strOut.contains("Send Successed!"));
    const CCliRun direct = CCliRun::Run({QStringLiteral("--port"), simulator.SlavePath(), QStringLiteral("version")});
    QCOMPARE(direct.m_nExitCode, 0);
}

// localhost may stand for ::1 before 127.0.0.1, where the server listens:
// each address is tried, and the one that refused leaves no failure behind.
void TestNetworkPort::hostNameIsLookedUp()
{
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(true));
    QString strAddress = simulator.SlavePath();
    strAddress.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    CSerialPort port;
    QVERIFY(port.Open(strAddress));
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::None);
}

void TestNetworkPort::schemeInAnyCase_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("RFC2217") << true << QStringLiteral("RFC2217");
    QTest::newRow("Rfc2217") << true << QStringLiteral("Rfc2217");
    QTest::newRow("TCP") << false << QStringLiteral("TCP");
}

void TestNetworkPort::schemeInAnyCase()
{
    // The flag has to agree with the scheme in the row: it selects the simulator's mode and also
    // how many characters are replaced below.
    QFETCH(bool, rfc2217);
    QFETCH(QString, scheme);
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(rfc2217));
    QString strAddress = simulator.SlavePath();
    // Replacing by position exchanges just the scheme, three characters for tcp and seven for
    // rfc2217, and leaves "://", host and port as reported.
    strAddress.replace(0, Scheme(rfc2217).size(), scheme);
    QCOMPARE(EchoOf(strAddress, "A1"), QByteArray("OK:05A1\r\n"));
}

void TestNetworkPort::floodDuringSetupIsDropped_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("data without end") << QStringLiteral("flood-data");
    QTest::newRow("option requests without end") << QStringLiteral("flood-options");
}

// Everything a server sent while the options were negotiated used to be
// kept: hundreds of megabytes within the connect limit.
void TestNetworkPort::floodDuringSetupIsDropped()
{
    QFETCH(QString, mode);
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    CMisbehavingServer server(mode);
    QVERIFY(!server.Address(QStringLiteral("rfc2217")).isEmpty());
    // Taken once the server is up and just before Open, so that what the test set up earlier does
    // not count as growth.
    const qint64 nPeakBefore = PeakResidentKiB();
    CSerialPort port;
    QVERIFY(!port.Open(server.Address(QStringLiteral("rfc2217"))));
    const qint64 nGrowth = PeakResidentKiB() - nPeakBefore;
    qInfo("peak resident grew by %lld KiB", nGrowth);
    // The bound is 32 MiB, far above the 16384 bytes that Open accepts during setup, which leaves
    // room for ordinary allocations while still catching a buffer that keeps the flood.
    QVERIFY2(nGrowth < 32 * 1024, qPrintable(QString::number(nGrowth)));
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::SetupFlood);
    QCOMPARE(CPortFailureText::Reason(port.LastError()),
             QStringLiteral("%1 sent more than 16384 bytes before it answered the line settings; the connection was "
                            "dropped.")
                 .arg(server.Address(QStringLiteral("rfc2217"))));
}

void TestNetworkPort::hangUpDuringSetupIsNamed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QString>("reason");
    // The %1 stays in the table and is filled in by the test, because the address is known only
    // once the server runs.
    const QString strSilent = QStringLiteral("%1: the device server closed the connection.");
    // Its words are shown, control bytes made visible, up to the line's end.
    const QString strSaying = QStringLiteral("%1: the device server closed the connection, saying: No panel here\\x1B[2J");
    QTest::newRow("raw, silent") << QStringLiteral("hang-up") << false << strSilent;
    QTest::newRow("rfc2217, silent") << QStringLiteral("hang-up") << true << strSilent;
    QTest::newRow("raw, saying why") << QStringLiteral("say-and-hang-up") << false << strSaying;
    QTest::newRow("rfc2217, saying why") << QStringLiteral("say-and-hang-up") << true << strSaying;
}

void TestNetworkPort::hangUpDuringSetupIsNamed()
{
    QFETCH(QString, mode);
    QFETCH(bool, rfc2217);
    QFETCH(QString, reason);
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    CMisbehavingServer server(mode);
    const QString strAddress = server.Address(Scheme(rfc2217));
    QVERIFY(!strAddress.isEmpty());
    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), strAddress, QStringLiteral("version")});
    // Exit code 3 stands for a port that could not be opened. Connections lost after opening end
    // in 1, as the tests below expect.
    QCOMPARE(run.m_nExitCode, 3);
    // All of the error output is compared, so an additional line fails the test as surely as a
    // wrong reason.
    QCOMPARE(QString::fromUtf8(run.m_strErr), QStringLiteral("Open Com Failed!\n") + reason.arg(strAddress) + QLatin1Char('\n'));
}

// The connection ends after the line was opened: the port says so, and the
// read's purge has nothing to complain of.
void TestNetworkPort::hangUpDuringExchangeIsNamed()
{
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    CMisbehavingServer server(QStringLiteral("hang-up-later"));
    QVERIFY(!server.Address(QStringLiteral("tcp")).isEmpty());
    CSerialPort port;
    port.SetTimeouts(ShortTimeouts());
    QVERIFY(port.Open(server.Address(QStringLiteral("tcp"))));
    QVERIFY(port.SendLine(CPanelProtocol::KeyLine(2, "A1", "05", 1)));
    QByteArray reply;
    // The lost connection shows as a read of zero bytes, the same count as silence would give.
    // Only LastError(), asked after the read, tells the two apart.
    QCOMPARE(port.Read(reply), 0u);
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::ServerClosed);
    QCOMPARE(CPortNoticeText::Texts(port.Notices(), CLanguageState::Current()), QStringList());
}

void TestNetworkPort::cutReplyIsAFailure_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QStringList>("command");
    for (const bool bRfc2217 : {false, true}) {
        // The bytes are kept in a named variable because constData() points into them and is used
        // by all three addRow calls. Two schemes with three commands each make six rows.
        const QByteArray strScheme = Scheme(bRfc2217).toLatin1();
        QTest::addRow("%s params", strScheme.constData()) << bRfc2217 << QStringList{QStringLiteral("params")};
        QTest::addRow("%s version", strScheme.constData()) << bRfc2217 << QStringList{QStringLiteral("version")};
        QTest::addRow("%s query", strScheme.constData())
            << bRfc2217 << QStringList{QStringLiteral("query"), QStringLiteral("--key"), QStringLiteral("05")};
    }
}

// The device server passes the first byte of the reply on, then drops the
// connection: half a reply is no answer, and the reason is the dropped
// connection, not silence.
void TestNetworkPort::cutReplyIsAFailure()
{
    QFETCH(bool, rfc2217);
    QFETCH(QStringList, command);
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(rfc2217));
    // The misbehaving server stands between the CLI and the simulator and needs only the
    // simulator's port number to pass the traffic on.
    const QString strPanelPort = QString::number(QUrl(simulator.SlavePath()).port());
    // After the panel's port come the exchange at which to cut and the number of reply bytes let
    // through before that. 1 and 1 cut the first reply after one byte; the upload tests use 4 and
    // 0, the read-back test 3 and 1.
    CMisbehavingServer server(QStringLiteral("cut"), {strPanelPort, QStringLiteral("1"), QStringLiteral("1")});
    const QString strAddress = server.Address(Scheme(rfc2217));
    QVERIFY(!strAddress.isEmpty());
    const CCliRun run = CCliRun::Run(QStringList{QStringLiteral("--port"), strAddress} + command);
    QCOMPARE(run.m_nExitCode, 1);
    // Half a reply must not reach standard output, where a script would take it for the panel's
    // answer.
    QVERIFY2(run.m_strOut.isEmpty(), run.m_strOut);
    QVERIFY2(run.m_strErr.contains(strAddress.toUtf8() + ": the device server closed the connection."), run.m_strErr);
    QVERIFY2(!run.m_strErr.contains("No reply"), run.m_strErr);
}

void TestNetworkPort::uploadNamesTheClosedConnection_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("tcp") << false;
    QTest::newRow("rfc2217") << true;
}

// Dropped after the third line: the upload fails at line 4 and says why.
void TestNetworkPort::uploadNamesTheClosedConnection()
{
    QFETCH(bool, rfc2217);
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("p.tvk"));
    // The project is made by the CLI itself from text on standard input. It uploads as 25 lines,
    // so the "/25" below changes whenever EditedProjectText() gains or loses one.
    QCOMPARE(CCliRun::Run(Args({"import", "-", "-o"}) << strProject, CCliProjects::EditedProjectText()).m_nExitCode, 0);
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(rfc2217));
    const QString strPanelPort = QString::number(QUrl(simulator.SlavePath()).port());
    CMisbehavingServer server(QStringLiteral("cut"), {strPanelPort, QStringLiteral("4"), QStringLiteral("0")});
    const QString strAddress = server.Address(Scheme(rfc2217));
    QVERIFY(!strAddress.isEmpty());
    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), strAddress, QStringLiteral("upload"), strProject});
    QCOMPARE(run.m_nExitCode, 1);
    QVERIFY2(run.m_strErr.contains("line 3/25 "), run.m_strErr);
    QVERIFY2(run.m_strErr.contains("line 4/25 "), run.m_strErr);
    QVERIFY2(run.m_strErr.contains(": the device server closed the connection."), run.m_strErr);
    QVERIFY2(!run.m_strErr.contains("write failed") && !run.m_strErr.contains("no reply"), run.m_strErr);
}

void TestNetworkPort::readBackNamesTheClosedConnection_data()
{
    QTest::addColumn<QStringList>("command"); // {port}, {project}, {site} and {output} stand for the files
    QTest::addColumn<QByteArray>("shown"); // on standard output or error
    // The cut comes in the third exchange, which for these commands is key 03, hence that number
    // in the expected texts. The site row has no {port}, since its address comes from the site
    // file.
    QTest::newRow("verify") << QStringList{QStringLiteral("--port"), QStringLiteral("{port}"), QStringLiteral("verify"),
                                           QStringLiteral("{project}")}
                            << QByteArray("The line failed at key 03; the remaining commands were not asked.");
    QTest::newRow("verify --json") << QStringList{QStringLiteral("--port"), QStringLiteral("{port}"),
                                                  QStringLiteral("verify"), QStringLiteral("--json"),
                                                  QStringLiteral("-"), QStringLiteral("{project}")}
                                   << QByteArray("\"result\": \"failed\"");
    QTest::newRow("pull") << QStringList{QStringLiteral("--port"), QStringLiteral("{port}"), QStringLiteral("pull"),
                                         QStringLiteral("-o"), QStringLiteral("{output}")}
                          << QByteArray("key 03: the reply could not be read: the line failed while the reply came");
    QTest::newRow("site verify") << QStringList{QStringLiteral("site"), QStringLiteral("verify"), QStringLiteral("{site}")}
                                 << QByteArray("The line failed at key 03");
}

// The device server drops the connection in the middle of the third reply:
// the run ends there, every read-back path names the closed connection and
// where, never "no reply" and the checklist for a panel that does not
// answer, and pull writes nothing.
void TestNetworkPort::readBackNamesTheClosedConnection()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, shown);
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("p.tvk"));
    QCOMPARE(CCliRun::Run(Args({"import", "-", "-o"}) << strProject, CCliProjects::EditedProjectText()).m_nExitCode, 0);
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(false));
    CMisbehavingServer server(QStringLiteral("cut"), {QString::number(QUrl(simulator.SlavePath()).port()),
                                                     QStringLiteral("3"), QStringLiteral("1")});
    const QString strAddress = server.Address(QStringLiteral("tcp"));
    QVERIFY(!strAddress.isEmpty());
    const QString strSite = dir.filePath(QStringLiteral("one.site"));
    QFile site(strSite);
    QVERIFY(site.open(QIODevice::WriteOnly));
    // The project is named without a directory: the site file lies next to p.tvk in the temporary
    // directory.
    site.write("[dropped]\nport = " + strAddress.toUtf8() + "\nproject = p.tvk\n");
    // Closing writes the buffered text out; the CLI is another process and could otherwise find
    // the file empty.
    site.close();
    const QString strOutput = dir.filePath(QStringLiteral("pulled.tvk"));
    // QFETCH made a local copy of the list, so filling in the placeholders leaves the table as it
    // was. A placeholder that a row does not use is simply not found.
    command.replaceInStrings(QStringLiteral("{port}"), strAddress);
    command.replaceInStrings(QStringLiteral("{project}"), strProject);
    command.replaceInStrings(QStringLiteral("{site}"), strSite);
    command.replaceInStrings(QStringLiteral("{output}"), strOutput);
    const CCliRun run = CCliRun::Run(command);
    // The rows differ in which stream carries their message, so both are joined and searched
    // together.
    const QByteArray strAll = run.m_strOut + run.m_strErr;
    QCOMPARE(run.m_nExitCode, 1);
    QVERIFY2(strAll.contains(shown), strAll);
    QVERIFY2(strAll.contains(": the device server closed the connection"), strAll);
    QVERIFY2(!strAll.contains("No reply") && !strAll.contains("does not answer"), strAll);
    // Keys that were not asked must not be reported as differences, and a failed read-back must
    // not borrow the message for a failed upload.
    QVERIFY2(!strAll.contains("differs") && !strAll.contains("Data Send Failed!"), strAll);
    // This bites on the pull row, the one that is given the output path: an incomplete project
    // must not be left on disk.
    QVERIFY(!QFile::exists(strOutput));
}

// A site of two panels, one behind a device server that drops the
// connection after line 3: its row fails with the reason, the other panel
// is uploaded whole.
void TestNetworkPort::siteRowNamesTheClosedConnection()
{
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("p.tvk"));
    QCOMPARE(CCliRun::Run(Args({"import", "-", "-o"}) << strProject, CCliProjects::EditedProjectText()).m_nExitCode, 0);
    // Each panel has a simulator of its own, and only the second is reached through the cutting
    // server, so a loss on one line cannot disturb the other.
    CSimulatorProcess healthy(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(false));
    CSimulatorProcess dropped(QStringLiteral(TOVIK_SIM_PATH), SimulatorOptions(false));
    CMisbehavingServer server(QStringLiteral("cut"), {QString::number(QUrl(dropped.SlavePath()).port()),
                                                     QStringLiteral("4"), QStringLiteral("0")});
    const QString strAddress = server.Address(QStringLiteral("tcp"));
    QVERIFY(!strAddress.isEmpty());
    const QString strSite = dir.filePath(QStringLiteral("two.site"));
    QFile site(strSite);
    QVERIFY(site.open(QIODevice::WriteOnly));
    site.write("[healthy]\nport = " + healthy.SlavePath().toUtf8() + "\nproject = p.tvk\n\n[dropped]\nport = "
               + strAddress.toUtf8() + "\nproject = p.tvk\n");
    site.close();
    const CCliRun run = CCliRun::Run({QStringLiteral("site"), QStringLiteral("upload"), strSite});
    QCOMPARE(run.m_nExitCode, 1);
    const QList<QByteArray> rows = run.m_strOut.split('\n');
    QVERIFY2(run.m_strOut.contains("1 of 2 panels acknowledged all 25 lines."), run.m_strOut);
    // A row begins with the panel's name, taken from its [dropped] heading in the site file. The
    // iterator is checked against cend() before it is used, so a missing row fails with the whole
    // output shown.
    const auto droppedRow = std::find_if(rows.cbegin(), rows.cend(), [](const QByteArray& row) {
        return row.startsWith("dropped");
    });
    QVERIFY2(droppedRow != rows.cend(), run.m_strOut);
    QVERIFY2(droppedRow->contains("line 4/25") && droppedRow->contains("the device server closed the connection"),
             droppedRow->constData());
}

void TestNetworkPort::ser2NetPortInUseIsHeld_data()
{
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("raw") << false;
    QTest::newRow("rfc2217") << true;
}

// ser2net takes a second client, says "Port already in use" and hangs up.
void TestNetworkPort::ser2NetPortInUseIsHeld()
{
    QFETCH(bool, rfc2217);
    if (CSer2NetProcess::Program().isEmpty())
        QSKIP("ser2net is not installed (scripts/setup installs it)");
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--instant")});
    QVERIFY(!simulator.SlavePath().isEmpty());
    CSer2NetProcess server(simulator.SlavePath(), rfc2217, false);
    QVERIFY(!server.Address().isEmpty());
    // This port has to stay open until the CLI has finished: holding it is what makes ser2net turn
    // the second client away.
    CSerialPort first;
    QVERIFY(first.Open(server.Address()));
    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), server.Address(), QStringLiteral("version")});
    QCOMPARE(run.m_nExitCode, 3);
    // The text is the one for a busy port, not "closed the connection, saying: ...": ser2net's
    // words are recognised and turned into advice the user can follow.
    QCOMPARE(QString::fromUtf8(run.m_strErr),
             QStringLiteral("Open Com Failed!\n%1 is in use by another program. Close it and try again.\n").arg(server.Address()));
}

// A name server that never answers made the look-up alone take 10 to 20 s.
void TestNetworkPort::silentNameServerWithinConnectLimit()
{
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    if (!CanUnshare())
        QSKIP("cannot make a private network namespace here");
    QProcess cli;
    // The chain is unshare, then the Python script in its silent-dns mode, then the CLI with its
    // own arguments. The private namespaces keep what the script sets up for name look-up away
    // from the rest of the machine.
    cli.start(QStringLiteral("unshare"), {QStringLiteral("-rnm"), CMisbehavingServer::Python(), CMisbehavingServer::Script(),
                                          QStringLiteral("silent-dns"), QStringLiteral(DELVA_CLI_PATH), QStringLiteral("--port"),
                                          QStringLiteral("tcp://panel.example:4001"), QStringLiteral("version")});
    // The resolver there waits 2 × 10 s; the connect limit is 3 s.
    QVERIFY(cli.waitForFinished(10000));
    // The CLI's exit code has to come back through the script and unshare. The 10 s allowed above
    // lie well over the 3 s limit, yet below the 20 s that the resolver would wait.
    QCOMPARE(cli.exitCode(), 3);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
             QStringLiteral("Open Com Failed!\ntcp://panel.example:4001 did not answer within 3 seconds. Check the address and "
                            "the network.\n"));
}

// This main creates a QCoreApplication, so the tests run without a display. The .moc is included
// below because a class with Q_OBJECT that is defined in a .cpp needs its generated code in the
// same translation unit.
QTEST_GUILESS_MAIN(TestNetworkPort)
#include "tst_networkport.moc"
