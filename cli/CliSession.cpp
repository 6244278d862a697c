#include "CliSession.h"

#include "ExitStatus.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "TraceLine.h"
#include "VisibleText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

CCliSession::CCliSession(const QString& strCommand, const QString& strPort, bool bTrace)
    : m_strCommand(strCommand)
    , m_strPort(strPort)
    , m_bTrace(bTrace)
    , m_err(stderr)
{
}

CCliSession::~CCliSession()
{
    m_err.flush();
}

void CCliSession::SetReplyTimeout(std::chrono::milliseconds replyTimeout)
{
    m_replyTimeout = replyTimeout;
}

void CCliSession::PreparePort(CSerialPort& port)
{
    if (m_replyTimeout) {
        CSerialTimeouts timeouts = CSerialPort::DefaultTimeouts();
        timeouts.m_firstByte = *m_replyTimeout;
        port.SetTimeouts(timeouts);
    }
    // A site's panels name their ports themselves.
    if (m_bTrace && !m_strPort.isEmpty())
        QTextStream(stderr) << CTraceLine::Port(QTime::currentTime(), CPortFailureText::Where(m_strPort))
                            << Qt::endl;
    port.SetStopGate(&m_stopGate);
    port.SetTrace([this](const CSerialPort::TraceNote& note) {
        if (note.m_event == CSerialPort::TraceEvent::LineWritten)
            ++m_nLinesWritten;
        if (m_bTrace)
            QTextStream(stderr) << TraceLine(note) << Qt::endl;
    });
}

void CCliSession::RequestStop(CStopSignals::Cause cause)
{
    m_stopCause = cause;
    m_stopGate.Request();
    const std::lock_guard lock(m_listenerMutex);
    if (m_fnStopListener)
        m_fnStopListener();
}

void CCliSession::ListenForStop(std::function<void()> fnListener)
{
    const std::lock_guard lock(m_listenerMutex);
    m_fnStopListener = std::move(fnListener);
    if (m_fnStopListener && StopRequested())
        m_fnStopListener();
}

QString CCliSession::StoppedBeforeLine(int nLine, int nLines)
{
    return QStringLiteral("stopped before line %1/%2").arg(QString::number(nLine), QString::number(nLines));
}

int CCliSession::ReportStop(int nLine, int nLines)
{
    PrintError(QStringLiteral("%1: %2; nothing more was sent.")
                   .arg(QString::fromLatin1(CStopSignals::CauseName(m_stopCause)), StoppedBeforeLine(nLine, nLines)));
    m_bStopReported = true;
    return kExitStopped;
}

int CCliSession::ReportStopByLinesWritten(int nLines)
{
    return ReportStop(m_nLinesWritten + 1, nLines);
}

QString CCliSession::TraceLine(const CSerialPort::TraceNote& note, const QString& strSource)
{
    return CTraceLine::Event(QTime::currentTime(), note, strSource);
}

void CCliSession::Print(const QString& strText)
{
    PrintBytes(strText.toUtf8());
}

bool CCliSession::PrintBytes(const QByteArray& bytes)
{
    errno = 0;
    const size_t nWritten = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    const bool bWritten = std::fflush(stdout) == 0 && nWritten == size_t(bytes.size());
    if (!bWritten && m_nOutputError == 0)
        m_nOutputError = errno != 0 ? errno : EIO;
    return bWritten;
}

QString CCliSession::OutputFailure() const
{
    return QStringLiteral("Cannot write to standard output: %1")
        .arg(QString::fromLocal8Bit(std::strerror(m_nOutputError)));
}

int CCliSession::OutputFailureStatus() const
{
    return m_nOutputError == EPIPE ? kExitStopped : kExitFileFailed;
}

void CCliSession::PrintError(const QString& strText)
{
    m_err << strText << Qt::endl;
}

int CCliSession::Report(CInterfaceText::Offset nOffset, int nExitStatus)
{
    const QString strText = CLanguageState::Current().LoadText(nOffset);
    if (nExitStatus == kExitAnswered) {
        Print(strText + QLatin1Char('\n'));
        return nExitStatus;
    }
    PrintError(strText);
    if (nOffset == CInterfaceText::InquireFailed || nOffset == CInterfaceText::DataReceiveFailed)
        ReportNoReply();
    return nExitStatus;
}

void CCliSession::ReportNoReply()
{
    PrintError(CPortFailureText::NoReply(CVisibleText::OneLine(m_strPort)));
    PrintError(QStringLiteral("See \"When the panel does not answer\" in delva-cli(1) or the README."));
}

int CCliSession::ReportOpenFailed(const CPortError& error)
{
    // The names come from the command line, the environment and the
    // settings: a line end in one would split the message.
    CPortError shown = error;
    shown.m_strPort = CVisibleText::OneLine(error.m_strPort);
    shown.m_strDevice = CVisibleText::OneLine(error.m_strDevice);
    PrintError(CVisibleText::Shown(CPortFailureText::Message(shown)));
    return kExitPortNotOpened;
}

int CCliSession::UsageError(const QString& strText)
{
    PrintError(QStringLiteral("delva-cli %1: %2\nTry 'delva-cli %1 --help'.").arg(m_strCommand, strText));
    return kExitUsage;
}
