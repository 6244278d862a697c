#include "NetworkTransport.h"

#include "HostLookup.h"
#include "OpenFiles.h"
#include "WakeSignal.h"
#include "TraceText.h"

#include <QElapsedTimer>
#include <QUrl>

namespace {

constexpr qint64 kReadPiece = 4096;
// What the socket itself holds at most; the rest waits in the system.
constexpr qint64 kSocketBufferLimit = 4 * kReadPiece;
constexpr int kPurgePieces = 16;
constexpr auto kDisconnectWait = std::chrono::milliseconds(500);
// A raw server that refuses a client says so at once: within the time the
// connection took, and this much more.
constexpr auto kRefusalMargin = std::chrono::milliseconds(50);
// The server's words when it refuses us: a line, not a flood.
constexpr qsizetype kServerWordsLimit = 120;
const QByteArray kInUse = QByteArrayLiteral("in use");
const QString kTcpScheme = QStringLiteral("tcp");
const QString kRfc2217Scheme = QStringLiteral("rfc2217");

int RemainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0));
}

CPortError::Kind KindOf(QAbstractSocket::SocketError socketError)
{
    switch (socketError) {
    case QAbstractSocket::ConnectionRefusedError: return CPortError::Kind::Refused;
    case QAbstractSocket::HostNotFoundError: return CPortError::Kind::HostNotFound;
    case QAbstractSocket::SocketTimeoutError: return CPortError::Kind::TimedOut;
    case QAbstractSocket::NetworkError: return CPortError::Kind::Unreachable;
    case QAbstractSocket::SocketResourceError:
        return COpenFiles::Exhausted() ? CPortError::Kind::TooManyFiles : CPortError::Kind::Other;
    default: return CPortError::Kind::Other;
    }
}

// The first line of what the server said, escaped as a trace shows bytes,
// so that nothing it sends reaches a terminal as a control sequence.
QString ServerLine(const QByteArray& words)
{
    const QByteArray strTrimmed = words.trimmed();
    qsizetype nEnd = 0;
    while (nEnd < strTrimmed.size() && strTrimmed.at(nEnd) != '\r' && strTrimmed.at(nEnd) != '\n')
        ++nEnd;
    return CTraceText::Escaped(strTrimmed.first(nEnd));
}

std::uint32_t AnswerValue(const QByteArray& payload)
{
    std::uint32_t nValue = 0;
    for (qsizetype i = 1; i < payload.size(); ++i)
        nValue = (nValue << 8) | static_cast<std::uint8_t>(payload.at(i));
    return nValue;
}

} // namespace

CNetworkTransport::CNetworkTransport(const QString& strAddress)
    : m_strAddress(strAddress)
{
}

CNetworkTransport::~CNetworkTransport()
{
    Close();
}

bool CNetworkTransport::ParseAddress(const QString& strAddress, QString& strHost, quint16& nPort, bool& bRfc2217)
{
    const QUrl url(strAddress, QUrl::StrictMode);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() || (strScheme != kTcpScheme && strScheme != kRfc2217Scheme) || url.host().isEmpty()
        || url.port() <= 0 || !url.userInfo().isEmpty() || !(url.path().isEmpty() || url.path() == QLatin1String("/"))
        || url.hasQuery() || url.hasFragment())
        return false;
    strHost = url.host();
    nPort = static_cast<quint16>(url.port());
    bRfc2217 = strScheme == kRfc2217Scheme;
    return true;
}

bool CNetworkTransport::Open(CPortError& error)
{
    error.m_strDevice = m_strAddress;
    QString strHost;
    quint16 nPort = 0;
    if (!ParseAddress(m_strAddress, strHost, nPort, m_bRfc2217)) {
        error.m_kind = CPortError::Kind::BadAddress;
        return false;
    }
    m_bSettingUp = true;
    m_nSetupBytes = 0;
    m_serverWords.clear();
    m_data.clear();
    QElapsedTimer connecting;
    connecting.start();
    if (!Connect(strHost, nPort, error))
        return false;
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setReadBufferSize(kSocketBufferLimit);
    m_bFailed = false;
    // A Telnet server's refusal comes in place of the negotiation's answers.
    if (m_bRfc2217)
        return true;
    const auto refusalWait = std::chrono::milliseconds(connecting.elapsed()) + kRefusalMargin;
    if (!AwaitRefusal(QDeadlineTimer(qMin(refusalWait, kConnectTimeout)), error)) {
        m_socket.abort();
        return false;
    }
    return true;
}

// One deadline for the look-up and the connection, tried address by address.
bool CNetworkTransport::Connect(const QString& strHost, quint16 nPort, CPortError& error)
{
    const QDeadlineTimer deadline(kConnectTimeout);
    QList<QHostAddress> addresses;
    switch (CHostLookup::Lookup(strHost, deadline, addresses)) {
    case CHostLookup::Outcome::Found: break;
    case CHostLookup::Outcome::NotFound: error.m_kind = CPortError::Kind::HostNotFound; return false;
    case CHostLookup::Outcome::TimedOut: error.m_kind = CPortError::Kind::TimedOut; return false;
    }
    for (const QHostAddress& address : addresses) {
        m_socket.connectToHost(address, nPort);
        if (m_socket.waitForConnected(RemainingMs(deadline))) {
            // An address tried before may have refused.
            error.m_kind = CPortError::Kind::None;
            error.m_strSystem.clear();
            return true;
        }
        error.m_kind = deadline.hasExpired() ? CPortError::Kind::TimedOut : KindOf(m_socket.error());
        error.m_strSystem = m_socket.errorString();
        m_socket.abort();
        if (deadline.hasExpired())
            break;
    }
    return false;
}

// Whether the server keeps the connection: ser2net, for one, accepts a
// client of a port in use, says so and hangs up.
bool CNetworkTransport::AwaitRefusal(const QDeadlineTimer& deadline, CPortError& error)
{
    for (;;) {
        while (m_socket.bytesAvailable() > 0)
            TakeIncoming();
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            ClosedByServer(error);
            return false;
        }
        if (deadline.hasExpired())
            return true;
        m_socket.waitForReadyRead(RemainingMs(deadline));
    }
}

void CNetworkTransport::ClosedByServer(CPortError& error) const
{
    error.m_strServerText = ServerLine(m_serverWords);
    error.m_strSystem = m_socket.errorString();
    error.m_kind = m_serverWords.toLower().contains(kInUse) ? CPortError::Kind::Held : CPortError::Kind::ServerClosed;
}

bool CNetworkTransport::Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error)
{
    Q_UNUSED(nInputQueue);
    const bool bSet = !m_bRfc2217 || ConfigureLine(nBaudRate, error);
    m_bSettingUp = false;
    m_serverWords.clear();
    if (!bSet)
        return false;
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        ClosedByServer(error);
        return false;
    }
    return Discard();
}

// Binary both ways, then the line: 9600, 8 data bits, no parity, 1 stop
// bit, no flow control, each confirmed by the server with what it set.
bool CNetworkTransport::ConfigureLine(quint32 nBaudRate, CPortError& error)
{
    const QDeadlineTimer deadline(kConnectTimeout);
    m_willSent = {Telnet::kBinary, Telnet::kComPort};
    m_doSent = {Telnet::kBinary};
    if (!SendSetup(Telnet::Negotiation(Telnet::kWill, Telnet::kBinary) + Telnet::Negotiation(Telnet::kDo, Telnet::kBinary)
                       + Telnet::Negotiation(Telnet::kWill, Telnet::kComPort),
                   deadline, error))
        return false;
    for (;;) {
        TakeIncoming();
        if (m_bComPortAgreed || m_bComPortRefused)
            break;
        if (!AwaitSetupBytes(deadline, CPortError::Kind::NoPortControl, error))
            return false;
    }
    if (m_bComPortRefused) {
        error.m_kind = CPortError::Kind::NoPortControl;
        return false;
    }
    const QByteArray settings = Telnet::ComPortCommand(Telnet::kSetBaudRate, nBaudRate, 4)
        + Telnet::ComPortCommand(Telnet::kSetDataSize, 8, 1) + Telnet::ComPortCommand(Telnet::kSetParity, Telnet::kParityNone, 1)
        + Telnet::ComPortCommand(Telnet::kSetStopSize, Telnet::kStopOne, 1)
        + Telnet::ComPortCommand(Telnet::kSetControl, Telnet::kNoFlowControl, 1);
    return SendSetup(settings, deadline, error)
        && AwaitComPortAnswers({Telnet::kSetBaudRate, Telnet::kSetDataSize, Telnet::kSetParity, Telnet::kSetStopSize,
                                Telnet::kSetControl},
                               nBaudRate, deadline, error);
}

bool CNetworkTransport::SendSetup(const QByteArray& bytes, const QDeadlineTimer& deadline, CPortError& error)
{
    if (SendRaw(bytes, deadline))
        return true;
    // What the server said before it hung up may still be on its way in.
    while (m_nSetupBytes <= kSetupLimit && (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(0)))
        TakeIncoming();
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        ClosedByServer(error);
    else
        error.m_kind = CPortError::Kind::LineSetup;
    return false;
}

// Waits for more of the set-up; false, with error saying why, when the
// server hung up, sent more than the set-up keeps, or the deadline passed
// (then error is of timeoutKind).
bool CNetworkTransport::AwaitSetupBytes(const QDeadlineTimer& deadline, CPortError::Kind timeoutKind, CPortError& error)
{
    if (m_nSetupBytes > kSetupLimit) {
        error.m_kind = CPortError::Kind::SetupFlood;
        return false;
    }
    if (m_socket.bytesAvailable() > 0)
        return true;
    if (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()
        && m_socket.waitForReadyRead(RemainingMs(deadline)))
        return true;
    if (m_socket.bytesAvailable() > 0)
        return true;
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        ClosedByServer(error);
        return false;
    }
    error.m_kind = timeoutKind;
    error.m_strSystem = m_socket.errorString();
    return false;
}

bool CNetworkTransport::AwaitComPortAnswers(QList<std::uint8_t> pending, quint32 nBaudRate,
                                            const QDeadlineTimer& deadline, CPortError& error)
{
    const auto expected = [nBaudRate](std::uint8_t nCommand) -> std::uint32_t {
        switch (nCommand) {
        case Telnet::kSetBaudRate: return nBaudRate;
        case Telnet::kSetDataSize: return 8;
        case Telnet::kSetParity: return Telnet::kParityNone;
        case Telnet::kSetStopSize: return Telnet::kStopOne;
        default: return Telnet::kNoFlowControl;
        }
    };
    while (!pending.isEmpty()) {
        TakeIncoming();
        while (!m_comPortAnswers.isEmpty()) {
            const Telnet::CCommand answer = m_comPortAnswers.takeFirst();
            const auto nCommand = static_cast<std::uint8_t>(answer.m_payload.at(0) - Telnet::kServerOffset);
            if (!pending.removeOne(nCommand))
                continue;
            if (AnswerValue(answer.m_payload) != expected(nCommand)) {
                error.m_kind = CPortError::Kind::LineSetup;
                error.m_strSystem = QStringLiteral("the server set %1 to %2 instead of %3")
                                        .arg(QString::number(nCommand), QString::number(AnswerValue(answer.m_payload)),
                                             QString::number(expected(nCommand)));
                return false;
            }
        }
        if (!pending.isEmpty() && !AwaitSetupBytes(deadline, CPortError::Kind::LineSetup, error))
            return false;
    }
    return true;
}

bool CNetworkTransport::Write(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    return SendRaw(m_bRfc2217 ? Telnet::Escaped(bytes) : bytes, deadline);
}

bool CNetworkTransport::SendRaw(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.write(bytes) != bytes.size()) {
        m_bFailed = true;
        return false;
    }
    while (m_socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_socket.waitForBytesWritten(RemainingMs(deadline))) {
            if (m_socket.error() != QAbstractSocket::SocketTimeoutError)
                m_bFailed = true;
            return false;
        }
    }
    return true;
}

QByteArray CNetworkTransport::ReadSome(qsizetype nMax, const QDeadlineTimer& deadline, int nWake)
{
    for (;;) {
        if (!m_data.isEmpty()) {
            const QByteArray piece = m_data.first(qMin(nMax, m_data.size()));
            m_data.remove(0, piece.size());
            return piece;
        }
        if (m_socket.bytesAvailable() > 0) {
            TakeIncoming();
            continue;
        }
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_bFailed = true;
            return {};
        }
        if (deadline.hasExpired())
            return {};
        // One sleep on the socket and the wake-up together; Qt then takes
        // what the socket holds without waiting again.
        QDeadlineTimer qtWait = deadline;
        if (nWake >= 0) {
            if (CWakeSignal::WaitReadable(int(m_socket.socketDescriptor()), nWake, deadline)
                != CWakeSignal::Readiness::Readable)
                return {};
            qtWait = QDeadlineTimer(0);
        }
        if (!m_socket.waitForReadyRead(RemainingMs(qtWait))) {
            if (m_socket.error() != QAbstractSocket::SocketTimeoutError)
                m_bFailed = true;
            return {};
        }
    }
}

void CNetworkTransport::TakeIncoming()
{
    const QByteArray bytes = m_socket.read(kReadPiece);
    if (m_bRfc2217) {
        QList<Telnet::CCommand> commands;
        m_decoder.Feed(bytes, m_data, commands);
        for (const Telnet::CCommand& command : commands)
            Answer(command);
    } else {
        m_data += bytes;
    }
    // Before the line is set, data is no reply yet: only its start is kept,
    // for the server's words should it hang up.
    if (m_bSettingUp) {
        m_nSetupBytes += bytes.size();
        m_serverWords += m_data.first(qMin(m_data.size(), kServerWordsLimit - m_serverWords.size()));
        m_data.clear();
    }
}

// Agrees to binary mode, port control and suppressed go-ahead; refuses
// every other option once.
void CNetworkTransport::Answer(const Telnet::CCommand& command)
{
    const std::uint8_t nOption = command.m_nOption;
    const bool bWanted = nOption == Telnet::kBinary || nOption == Telnet::kComPort || nOption == Telnet::kSuppressGoAhead;
    QByteArray reply;
    switch (command.m_nVerb) {
    case Telnet::kDo:
        if (nOption == Telnet::kComPort)
            m_bComPortAgreed = true;
        if (bWanted && !m_willSent.contains(nOption)) {
            m_willSent << nOption;
            reply = Telnet::Negotiation(Telnet::kWill, nOption);
        } else if (!bWanted && !m_wontSent.contains(nOption)) {
            m_wontSent << nOption;
            reply = Telnet::Negotiation(Telnet::kWont, nOption);
        }
        break;
    case Telnet::kDont:
        if (nOption == Telnet::kComPort)
            m_bComPortRefused = true;
        break;
    case Telnet::kWill:
        if (bWanted && nOption != Telnet::kComPort && !m_doSent.contains(nOption)) {
            m_doSent << nOption;
            reply = Telnet::Negotiation(Telnet::kDo, nOption);
        } else if ((!bWanted || nOption == Telnet::kComPort) && !m_dontSent.contains(nOption)) {
            m_dontSent << nOption;
            reply = Telnet::Negotiation(Telnet::kDont, nOption);
        }
        break;
    case Telnet::kSb:
        if (nOption == Telnet::kComPort && !command.m_payload.isEmpty()
            && static_cast<std::uint8_t>(command.m_payload.at(0)) > Telnet::kServerOffset)
            m_comPortAnswers << command;
        break;
    default:
        break;
    }
    if (!reply.isEmpty())
        SendRaw(reply, QDeadlineTimer(kConnectTimeout));
}

bool CNetworkTransport::HasFailed() const
{
    return m_bFailed;
}

void CNetworkTransport::ClearError()
{
    m_bFailed = false;
}

void CNetworkTransport::DescribeFailure(CPortError& error) const
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        ClosedByServer(error);
}

// A connection the server has closed holds nothing to throw away: that it
// is gone is the failure to report, not the purge.
bool CNetworkTransport::Discard()
{
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_bFailed = true;
        m_data.clear();
        return true;
    }
    // A babbling panel must not keep the purge going for ever.
    for (int nPiece = 0; nPiece < kPurgePieces && (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(0));
         ++nPiece)
        TakeIncoming();
    m_data.clear();
    if (m_bRfc2217 && m_bComPortAgreed)
        return SendRaw(Telnet::ComPortCommand(Telnet::kPurgeData, Telnet::kPurgeBoth, 1), QDeadlineTimer(kConnectTimeout));
    return true;
}

// Nothing is purged on the way out: the server's transmit buffer may still
// hold the last line on its way to the panel at 9600 baud.
void CNetworkTransport::Close()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(static_cast<int>(std::chrono::milliseconds(kDisconnectWait).count()));
    m_socket.abort();
}
