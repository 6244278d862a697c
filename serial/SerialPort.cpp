#include "SerialPort.h"

#include "ExchangeContext.h"
#include "HeldPorts.h"
#include "PortMap.h"

#include "PortTransportFactory.h"
#include "StopGate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QReadWriteLock>

#include <thread>

namespace {

// Held by every Try while its port is open; an Open waits for them.
QReadWriteLock g_tries;

// How often a read looks at the stop when the system gave its gate no
// wake-up descriptors.
constexpr std::chrono::milliseconds kStopPollInterval{20};

// The two characters that end every reply of the panel.
constexpr char kReplyEnd[] = "\r\n";

} // namespace

CSerialPort::CSerialPort(const CExchangeContext& context)
    : m_timeouts(context.Timeouts())
    , m_fnTrace(context.Trace())
    , m_pStopGate(context.Stop())
    , m_strHolder(context.Holder())
{
}

CSerialPort::CSerialPort()
    : m_timeouts(CSerialTimeouts::Defaults())
{
}

CSerialPort::~CSerialPort()
{
    if (m_hComm)
        Close();
}

bool CSerialPort::Open(const QString& strPort)
{
    // Waits for the probe's tries of the moment: at most one open's time-outs.
    g_tries.lockForWrite();
    g_tries.unlock();
    if (m_hComm)
        Close();
    m_lastError = CPortError();
    m_lastError.m_strPort = strPort;
    const QString strTarget = CPortMap::Resolve(strPort, m_lastError);
    if (OpenTarget(strTarget)) {
        HoldPort(strTarget);
        return true;
    }
    NameHolderHere(strTarget);
    TraceFailure();
    return false;
}

void CSerialPort::HoldPort(const QString& strTarget)
{
    m_strHeldTarget = strTarget;
    CHeldPorts::Hold(strTarget, m_strHolder);
}

// Our own lock on the port: which of this program's windows or runs has it.
void CSerialPort::NameHolderHere(const QString& strTarget)
{
    if (m_lastError.m_kind != CPortError::Kind::Held
        || m_lastError.m_nHolderPid != QCoreApplication::applicationPid())
        return;
    if (const std::optional<QString> strHolder = CHeldPorts::HolderOf(strTarget))
        m_lastError.m_strHolderHere = *strHolder;
}

bool CSerialPort::Try(const QString& strPort, const QList<CSerialDevice>& present)
{
    const QReadLocker trying(&g_tries);
    if (m_hComm)
        Close();
    m_lastError = CPortError();
    m_lastError.m_strPort = strPort;
    const QString strTarget = CPortMap::Resolve(strPort, present, m_lastError);
    const bool bOpened = OpenTarget(strTarget);
    if (!bOpened)
        NameHolderHere(strTarget);
    Close();
    return bOpened;
}

bool CSerialPort::OpenTarget(const QString& strTarget)
{
    if (strTarget.isEmpty())
        return false;
    std::unique_ptr<CPortTransport> transport = CPortTransportFactory::Create(strTarget);
    if (!transport->Open(m_lastError))
        return false;
    m_hComm = std::move(transport);
    // A line that cannot be set to 9600 8N1 cannot reach the panel: using it
    // anyway would fail later with a misleading "no reply".
    if (!Configure(kBaudRate, kQueueSize, kQueueSize)) {
        Close();
        return false;
    }
    return true;
}

bool CSerialPort::Configure(quint32 nBaudRate, quint32 nInputQueue, quint32 nOutputQueue)
{
    if (!m_hComm)
        return false;
    // Only the input side has a queue this platform lets us size.
    Q_UNUSED(nOutputQueue);
    return m_hComm->Configure(nBaudRate, nInputQueue, m_lastError);
}

bool CSerialPort::Write(const QByteArray& strText)
{
    if (!m_hComm)
        return false;
    if (m_pStopGate && m_pStopGate->IsRequested()) {
        m_bHeldBack = true;
        Trace(TraceEvent::Stopped, strText);
        return false;
    }
    m_hComm->ClearError();
    const bool bSent = m_hComm->Write(strText, QDeadlineTimer(m_timeouts.WriteTotal(strText.size())));
    Trace(bSent ? TraceEvent::LineWritten : TraceEvent::WriteFailed, strText);
    if (m_hComm->HasFailed()) {
        m_hComm->DescribeFailure(m_lastError);
        TraceFailure();
    }
    return bSent;
}

quint32 CSerialPort::Read(QByteArray& strReply, ReplyEnd end)
{
    if (!m_hComm)
        return 0;
    m_hComm->ClearError();
    const QDeadlineTimer total(m_timeouts.ReadTotal(kReadRequest));
    const QDeadlineTimer firstByte = m_timeouts.m_firstByte ? qMin(total, QDeadlineTimer(*m_timeouts.m_firstByte)) : total;
    QByteArray received;
    // Whether the quiet gap may end the reply: a stop then lets it end too.
    // A reply read back without its CR LF yet is still a wait a stop ends;
    // one with a zero byte is no command whatever follows, so it need not
    // be waited for (its rest goes with the purge before the next line).
    const auto fnEnding = [&received, end] {
        return !received.isEmpty()
            && (end == ReplyEnd::QuietGap || received.contains(kReplyEnd) || received.contains('\0'));
    };
    while (received.size() < kReadRequest) {
        const QDeadlineTimer wait = received.isEmpty() ? firstByte : fnEnding() ? qMin(total, QuietGapEnd()) : total;
        const QByteArray chunk = ReadSome(kReadRequest - received.size(), wait, fnEnding());
        if (chunk.isEmpty())
            break;
        received += chunk;
    }
    const bool bFailed = m_hComm->HasFailed();
    m_bStoppedWaiting = StopEndsWait(fnEnding());
    if (!received.isEmpty())
        Trace(TraceEvent::ReplyRead, received);
    else if (!bFailed)
        TraceNothingRead();
    if (bFailed) {
        m_hComm->DescribeFailure(m_lastError);
        TraceFailure();
    }
    if (end == ReplyEnd::QuietGap)
        PurgeInput();
    // A reply the line lost, or the stop cut, before its end is no reply.
    if (bFailed || m_bStoppedWaiting)
        return 0;
    const qsizetype nZero = end == ReplyEnd::LineEnd ? -1 : received.indexOf('\0');
    strReply = nZero < 0 ? received : received.first(nZero);
    return static_cast<quint32>(received.size());
}

void CSerialPort::PurgeInput()
{
    if (!m_hComm)
        return;
    const bool bPurged = m_hComm->Discard();
    Trace(bPurged ? TraceEvent::Purged : TraceEvent::PurgeFailed);
    if (!bPurged)
        m_notices.append(CPortNotice::PurgeFailed);
}

// The quiet gap that ends a reply counts from its last byte, not from when
// the transport handed the bytes over.
QDeadlineTimer CSerialPort::QuietGapEnd() const
{
    return QDeadlineTimer(std::chrono::nanoseconds(m_timeouts.m_readInterval) - m_hComm->SinceLastByte());
}

// The transport's one wait is woken by the step of the stop that ends it:
// the request while nothing has come, the abandon once a reply is arriving
// (a request lets that run to its end). Only a gate without descriptors has
// the stop looked at in slices.
QByteArray CSerialPort::ReadSome(qsizetype nMax, const QDeadlineTimer& wait, bool bReplyBegun)
{
    if (!m_pStopGate)
        return m_hComm->ReadSome(nMax, wait, -1);
    const int nWake = m_pStopGate->WakeDescriptor(bReplyBegun);
    while (!StopEndsWait(bReplyBegun) && !wait.hasExpired()) {
        const QDeadlineTimer until = nWake >= 0 ? wait : qMin(wait, QDeadlineTimer(kStopPollInterval));
        QByteArray chunk = m_hComm->ReadSome(nMax, until, nWake);
        if (!chunk.isEmpty() || m_hComm->HasFailed())
            return chunk;
    }
    return {};
}

// A stop ends a wait for a reply while nothing has come; abandoned, it ends
// a reply being read too.
bool CSerialPort::StopEndsWait(bool bReplyBegun) const
{
    return m_pStopGate && (m_pStopGate->IsAbandoned() || (!bReplyBegun && m_pStopGate->IsRequested()));
}

bool CSerialPort::Close()
{
    if (m_hComm) {
        m_hComm->Close();
        m_hComm.reset();
    }
    if (!m_strHeldTarget.isEmpty()) {
        CHeldPorts::Release(m_strHeldTarget);
        m_strHeldTarget.clear();
    }
    return true;
}

bool CSerialPort::IsOpen() const
{
    return m_hComm != nullptr;
}

const CPortError& CSerialPort::LastError() const
{
    return m_lastError;
}

bool CSerialPort::SendLine(const QByteArray& strLine)
{
    if (Write(strLine))
        return true;
    if (!m_bHeldBack)
        m_notices.append(CPortNotice::DataSendFailed);
    return false;
}

bool CSerialPort::Query(const QByteArray& strLine, QByteArray& strReply)
{
    return SendLine(strLine) && Read(strReply) > 0;
}

void CSerialPort::SetTrace(TraceFunction fnTrace)
{
    m_fnTrace = std::move(fnTrace);
}

void CSerialPort::SetStopGate(CStopGate* pGate)
{
    m_pStopGate = std::shared_ptr<CStopGate>(std::shared_ptr<CStopGate>(), pGate);
}

bool CSerialPort::Pause(std::chrono::milliseconds pause)
{
    return PauseWhile(pause, {});
}

bool CSerialPort::PauseWhile(std::chrono::milliseconds pause, const std::function<void()>& fnMeanwhile)
{
    const QDeadlineTimer end(pause, Qt::PreciseTimer);
    if (pause > std::chrono::milliseconds::zero())
        TraceWait(TraceEvent::Paused, pause);
    if (fnMeanwhile)
        fnMeanwhile();
    if (!m_pStopGate) {
        std::this_thread::sleep_for(end.remainingTimeAsDuration());
        return true;
    }
    if (!m_pStopGate->PauseUntil(end)) {
        m_bHeldBack = true;
        Trace(TraceEvent::Stopped);
    }
    return !m_bHeldBack;
}

void CSerialPort::SetTimeouts(const CSerialTimeouts& timeouts)
{
    m_timeouts = timeouts;
}

// Each trace call costs a test of m_fnTrace when no trace is set; what a
// note holds is made only for a trace.
void CSerialPort::Trace(TraceEvent event, const QByteArray& strData) const
{
    if (m_fnTrace)
        m_fnTrace({event, strData, {}, {}});
}

void CSerialPort::TraceWait(TraceEvent event, std::chrono::milliseconds duration) const
{
    if (m_fnTrace)
        m_fnTrace({event, {}, duration, {}});
}

void CSerialPort::TraceFailure() const
{
    if (m_fnTrace)
        m_fnTrace({TraceEvent::PortFailed, {}, {}, m_lastError});
}

// A read that ended with nothing: abandoned, or the panel stayed silent for
// as long as the first byte may take.
void CSerialPort::TraceNothingRead() const
{
    if (!m_fnTrace)
        return;
    if (m_bStoppedWaiting) {
        Trace(TraceEvent::Stopped);
        return;
    }
    const std::chrono::milliseconds total = m_timeouts.ReadTotal(kReadRequest);
    TraceWait(TraceEvent::NoReply, m_timeouts.m_firstByte ? std::min(total, *m_timeouts.m_firstByte) : total);
}
