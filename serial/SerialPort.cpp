#include "SerialPort.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "MessageSink.h"
#include "PanelProtocol.h"
#include "PortMap.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

CSerialTimeouts g_defaultTimeouts;

constexpr auto kDrainPollInterval = 1ms;
// How often a read that can be abandoned looks at its abort flag.
constexpr auto kAbortPollInterval = 20ms;

int RemainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0));
}

// Other programs (picocom, pyserial) lock a port with flock rather than a
// lock file; taking one too makes either kind of holder keep us out.
bool LockExclusively(QSerialPort& port)
{
#ifdef Q_OS_UNIX
    return ::flock(static_cast<int>(port.handle()), LOCK_EX | LOCK_NB) == 0;
#else
    Q_UNUSED(port);
    return true;
#endif
}

// Bytes the driver still holds for the wire; a purge of the output side
// would throw them away.
qsizetype PendingOutput(QSerialPort& port)
{
#ifdef Q_OS_UNIX
    int nPending = 0;
    if (::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &nPending) != 0)
        return -1;
    return nPending;
#else
    Q_UNUSED(port);
    return 0;
#endif
}

} // namespace

CSerialPort::CSerialPort()
    : m_timeouts(g_defaultTimeouts)
{
}

CSerialPort::~CSerialPort()
{
    if (m_hComm)
        Close();
}

bool CSerialPort::Open(const QString& strPort)
{
    if (m_hComm)
        Close();
    const QString strDevice = CPortMap::DevicePath(strPort);
    if (strDevice.isEmpty())
        return false;
    auto port = std::make_unique<QSerialPort>(strDevice);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    if (!LockExclusively(*port)) {
        port->close();
        return false;
    }
    m_hComm = std::move(port);
    Configure(kBaudRate, kQueueSize, kQueueSize);
    return true;
}

bool CSerialPort::Configure(quint32 nBaudRate, quint32 nInputQueue, quint32 nOutputQueue)
{
    if (!m_hComm)
        return false;
    const bool bLineSet = m_hComm->setBaudRate(static_cast<qint32>(nBaudRate))
        && m_hComm->setDataBits(QSerialPort::Data8) && m_hComm->setParity(QSerialPort::NoParity)
        && m_hComm->setStopBits(QSerialPort::OneStop)
        && m_hComm->setFlowControl(QSerialPort::NoFlowControl);
    if (!bLineSet)
        return false;
    // QSerialPort's own input buffer is the one queue this platform lets us
    // size; the output side has no counterpart.
    m_hComm->setReadBufferSize(nInputQueue);
    Q_UNUSED(nOutputQueue);
    m_hComm->clear(QSerialPort::AllDirections);
    return true;
}

bool CSerialPort::Write(const QByteArray& strText)
{
    if (!m_hComm)
        return false;
    m_hComm->clearError();
    const QDeadlineTimer deadline(m_timeouts.WriteTotal(strText.size()));
    const bool bSent = m_hComm->write(strText) == strText.size() && WaitUntilSent(deadline);
    // Once the line has drained there is nothing left to purge; purging
    // anyway would, on a pseudo-terminal, discard the line before the far end
    // has read it. Only a line that did not get out in time is aborted.
    if (!bSent)
        m_hComm->clear(QSerialPort::Output);
    Trace(bSent ? TraceEvent::LineWritten : TraceEvent::WriteFailed, strText);
    return bSent;
}

bool CSerialPort::WaitUntilSent(const QDeadlineTimer& deadline)
{
    while (m_hComm->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_hComm->waitForBytesWritten(RemainingMs(deadline)))
            return false;
    }
    for (;;) {
        const qsizetype nPending = PendingOutput(*m_hComm);
        if (nPending == 0)
            return true;
        if (nPending < 0 || deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(kDrainPollInterval);
    }
}

quint32 CSerialPort::Read(QByteArray& strReply)
{
    if (!m_hComm)
        return 0;
    m_hComm->clearError();
    const QDeadlineTimer total(m_timeouts.ReadTotal(kReadRequest));
    QByteArray received;
    while (received.size() < kReadRequest) {
        if (m_hComm->bytesAvailable() == 0) {
            QDeadlineTimer wait = total;
            if (!received.isEmpty())
                wait = qMin(total, QDeadlineTimer(m_timeouts.m_readInterval));
            if (!WaitForReply(wait))
                break;
        }
        received += m_hComm->read(kReadRequest - received.size());
    }
    const bool bFailed = received.isEmpty() && m_hComm->error() != QSerialPort::NoError
        && m_hComm->error() != QSerialPort::TimeoutError;
    if (!bFailed) {
        const qsizetype nZero = received.indexOf('\0');
        strReply = nZero < 0 ? received : received.first(nZero);
    }
    if (!m_hComm->clear(QSerialPort::AllDirections))
        CMessageSink::Current().ShowMessage(QStringLiteral("purgecom  -- read"));
    Trace(TraceEvent::ReplyRead, received);
    return static_cast<quint32>(received.size());
}

bool CSerialPort::WaitForReply(const QDeadlineTimer& wait)
{
    if (!m_pAbort)
        return !wait.hasExpired() && m_hComm->waitForReadyRead(RemainingMs(wait));
    while (!IsAborted() && !wait.hasExpired()) {
        const QDeadlineTimer slice = qMin(wait, QDeadlineTimer(kAbortPollInterval));
        if (m_hComm->waitForReadyRead(RemainingMs(slice)))
            return true;
        if (m_hComm->error() != QSerialPort::TimeoutError)
            return false;
        m_hComm->clearError();
    }
    return false;
}

bool CSerialPort::IsAborted() const
{
    return m_pAbort && m_pAbort->load();
}

bool CSerialPort::Close()
{
    if (m_hComm) {
        m_hComm->clear(QSerialPort::Output);
        m_hComm->close();
        m_hComm.reset();
    }
    return true;
}

bool CSerialPort::IsOpen() const
{
    return m_hComm != nullptr;
}

bool CSerialPort::SendKeyCommand(qint32 nBaudIndex, const QByteArray& strCommand,
                                 const QByteArray& strKeyNo, qint32 nGroup)
{
    return SendLine(CPanelProtocol::KeyLine(nBaudIndex, strCommand, strKeyNo, nGroup));
}

bool CSerialPort::SendKeyRecord(const CKeyRecord& key, bool bSecond)
{
    return SendLine(CPanelProtocol::RecordLine(key, bSecond));
}

bool CSerialPort::QueryVersion(QByteArray& strReply)
{
    return Query(CPanelProtocol::VersionQueryLine(), strReply);
}

bool CSerialPort::QueryKeyParameters(QByteArray& strReply)
{
    return Query(CPanelProtocol::KeyParametersQueryLine(), strReply);
}

bool CSerialPort::QueryKey(QByteArray& strReply, unsigned int nPanelKey)
{
    return Query(CPanelProtocol::KeyQueryLine(nPanelKey), strReply);
}

bool CSerialPort::SendLine(const QByteArray& strLine)
{
    if (Write(strLine))
        return true;
    CMessageSink::Current().ShowMessage(
        CLanguageState::Current().LoadText(CInterfaceText::DataSendFailed));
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

void CSerialPort::SetAbortFlag(const std::atomic_bool* pAbort)
{
    m_pAbort = pAbort;
}

void CSerialPort::SetTimeouts(const CSerialTimeouts& timeouts)
{
    m_timeouts = timeouts;
}

void CSerialPort::SetDefaultTimeouts(const CSerialTimeouts& timeouts)
{
    g_defaultTimeouts = timeouts;
}

CSerialTimeouts CSerialPort::DefaultTimeouts()
{
    return g_defaultTimeouts;
}

void CSerialPort::Trace(TraceEvent event, const QByteArray& strData) const
{
    if (m_fnTrace)
        m_fnTrace(event, strData);
}
