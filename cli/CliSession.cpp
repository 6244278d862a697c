/*
 * Carries the state of one command run: the exchange context, what was last sent and received, the
 * trace, the stop request and the first output error. The context reports port events to a
 * callback set by the constructor, which counts lines, remembers the last exchange and passes it
 * to the trace. The reporting methods later turn that state into messages on standard error and an
 * exit status. A trace file must be set before the exchange and saved after it, as its lines are
 * gathered in memory. One mutex guards the exchange and trace lines, another the stop listener.
 */
#include "CliSession.h"

#include "ExitStatus.h"
#include "FileSave.h"
#include "PanelProtocol.h"
#include "SaveFailureText.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "PortNoticeText.h"
#include "SerialPort.h"
#include "TraceLine.h"
#include "UploadLineText.h"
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
    // The callback holds this, so the session must stay at its address while the context can still
    // report. Counting and remembering happen with tracing off too, because the failure and stop
    // messages depend on them.
    m_context.SetTrace([this](const CSerialPort::TraceNote& note) {
        if (note.m_event == CSerialPort::TraceEvent::LineWritten)
            ++m_nLinesWritten;
        NoteSeen(note);
        if (m_bTrace)
            Trace(TraceLine(note));
    });
}

CCliSession::~CCliSession()
{
    m_err.flush();
}

// Trace takes the same mutex, so this lock has to be released before the callback goes on to it.
void CCliSession::NoteSeen(const CSerialPort::TraceNote& note)
{
    const std::lock_guard lock(m_seenMutex);
    if (note.m_event == CSerialPort::TraceEvent::LineWritten) {
        m_strLastLine = note.m_strBytes;
        // A new line makes the earlier reply stale; without this a silent panel would seem to have
        // answered with the previous line's reply.
        m_strLastReply.clear();
        m_bReplySinceLine = false;
    } else if (note.m_event == CSerialPort::TraceEvent::ReplyRead) {
        m_strLastReply = note.m_strBytes;
        m_bReplySinceLine = true;
    }
}

void CCliSession::Trace(const QString& strLine)
{
    const std::lock_guard lock(m_seenMutex);
    // Without a file each line goes out at once, and the lock keeps lines from several threads
    // whole.
    if (m_strTraceFile.isEmpty()) {
        QTextStream(stderr) << strLine << Qt::endl;
        return;
    }
    m_traceLines += strLine.toUtf8() + '\n';
}

bool CCliSession::SetTraceFile(const QString& strPath, QString& strError)
{
    // Tests the target before any exchange, so that a file that cannot be written is found while
    // nothing has been sent.
    const CFileSave::Result target = CFileSave::CheckTarget(strPath);
    if (!target.Succeeded()) {
        strError = CSaveFailureText::Message(target, QStringLiteral("the trace"), strPath);
        return false;
    }
    m_strTraceFile = strPath;
    // Naming a file turns tracing on, even when the session was created without it.
    m_bTrace = true;
    return true;
}

// Without a trace file there is nothing to save, which counts as success.
bool CCliSession::SaveTraceFile()
{
    if (m_strTraceFile.isEmpty())
        return true;
    const CFileSave::Result saved = CFileSave::Save(m_strTraceFile, m_traceLines);
    if (!saved.Succeeded())
        PrintError(CSaveFailureText::Message(saved, QStringLiteral("the trace"), m_strTraceFile));
    return saved.Succeeded();
}

void CCliSession::PrintProgress(const QString& strText)
{
    if (!m_bQuiet)
        PrintError(strText);
}

// Builds one line such as: sent "A", expected the echo "B", got "C" (port). The echo part appears
// only when the protocol defines one for that line, and the port only when something came back.
QString CCliSession::ExchangeSeen() const
{
    const std::lock_guard lock(m_seenMutex);
    const auto fnQuoted = [](const QByteArray& bytes) {
        return QLatin1Char('"') + CVisibleText::ShownGbk(bytes) + QLatin1Char('"');
    };
    QStringList parts;
    if (!m_strLastLine.isEmpty()) {
        parts << QStringLiteral("sent %1").arg(fnQuoted(m_strLastLine));
        if (const std::optional<QByteArray> strEcho = CPanelProtocol::ExpectedEcho(m_strLastLine))
            parts << QStringLiteral("expected the echo %1").arg(fnQuoted(*strEcho));
    }
    // Nothing back: the no-reply line that follows names the device.
    if (!m_bReplySinceLine)
        return (parts << QStringLiteral("got nothing")).join(QStringLiteral(", "));
    parts << QStringLiteral("got %1").arg(fnQuoted(m_strLastReply));
    // Both values go into one arg() call, so a "%2" within the panel's bytes is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(parts.join(QStringLiteral(", ")),
                                         CVisibleText::OneLine(CPortFailureText::Where(m_strPort)));
}

// No value means that nothing has come back since the last line; a reply that was read but is
// empty still gives a value.
std::optional<QByteArray> CCliSession::LastReply() const
{
    const std::lock_guard lock(m_seenMutex);
    if (!m_bReplySinceLine)
        return std::nullopt;
    return m_strLastReply;
}

QString CCliSession::NoReplyText() const
{
    return CPortFailureText::NoReply(CVisibleText::OneLine(m_strPort));
}

QString CCliSession::StopText() const
{
    return QStringLiteral("%1: stopped").arg(QString::fromLatin1(CStopSignals::CauseName(m_stopCause)));
}

void CCliSession::SetReplyTimeout(std::chrono::milliseconds replyTimeout)
{
    // Starts from the defaults, so only the wait for the first byte changes and the other timeouts
    // stay.
    CSerialTimeouts timeouts = CSerialPort::DefaultTimeouts();
    timeouts.m_firstByte = replyTimeout;
    m_context.SetTimeouts(timeouts);
}

// The port's name is traced here, ahead of the exchange's own lines, and not for a session without
// a port.
const CExchangeContext& CCliSession::BeginExchange()
{
    if (m_bTrace && !m_strPort.isEmpty())
        Trace(CTraceLine::Port(QTime::currentTime(), CPortFailureText::Where(m_strPort)));
    return m_context;
}

void CCliSession::RequestStop(CStopSignals::Cause cause)
{
    // Stored before the context is told to stop, so that code which notices the stop finds the
    // cause already set.
    m_stopCause = cause;
    m_context.RequestStop();
    // The listener runs with this mutex held, so it should be brief and not set a new listener
    // from within.
    const std::lock_guard lock(m_listenerMutex);
    if (m_fnStopListener)
        m_fnStopListener();
}

void CCliSession::Abandon()
{
    m_context.Abandon();
}

void CCliSession::ListenForStop(std::function<void()> fnListener)
{
    const std::lock_guard lock(m_listenerMutex);
    m_fnStopListener = std::move(fnListener);
    // A stop that came before the listener was set would otherwise go unheard. When both happen at
    // the same moment the listener may be called twice, so it has to bear that.
    if (m_fnStopListener && StopRequested())
        m_fnStopListener();
}

// For a stop before line nLine was sent; the false passed to Stopped sets this apart from a line
// that went out unanswered.
int CCliSession::ReportStop(int nLine, int nLines)
{
    PrintError(QStringLiteral("%1: %2; nothing more was sent.")
                   .arg(QString::fromLatin1(CStopSignals::CauseName(m_stopCause)),
                        CUploadLineText::Stopped(nLine, nLines, false, CLanguageState::Current())));
    m_bStopReported = true;
    return kExitStopped;
}

int CCliSession::ReportStopOf(const CSerialPort& port, int nLines)
{
    if (port.StoppedWaiting())
        return ReportReplyNotAwaited(m_nLinesWritten, nLines);
    return ReportStop(m_nLinesWritten + 1, nLines);
}

int CCliSession::ReportReplyNotAwaited(int nLine, int nLines)
{
    PrintError(QStringLiteral("%1: %2; nothing more was sent.")
                   .arg(QString::fromLatin1(CStopSignals::CauseName(m_stopCause)),
                        CUploadLineText::Stopped(nLine, nLines, true, CLanguageState::Current())));
    m_bStopReported = true;
    return kExitNotAnswered;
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
    // Cleared first, so that a value left by an earlier call is not taken for the cause of this
    // failure.
    errno = 0;
    const size_t nWritten = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // The flush is part of the test, because fwrite may merely fill the buffer and a full disk or
    // closed pipe shows up on flushing.
    const bool bWritten = std::fflush(stdout) == 0 && nWritten == size_t(bytes.size());
    // Keeps the first error, which later failures do not replace. EIO stands in when the library
    // gave no cause, so that a failure is not recorded as 0.
    if (!bWritten && m_nOutputError == 0)
        m_nOutputError = errno != 0 ? errno : EIO;
    return bWritten;
}

// Meaningful after PrintBytes has returned false; until then no error is stored.
QString CCliSession::OutputFailure() const
{
    return QStringLiteral("Cannot write to standard output: %1")
        .arg(QString::fromLocal8Bit(std::strerror(m_nOutputError)));
}

int CCliSession::OutputFailureStatus() const
{
    // A reader that closed the pipe ended the run on purpose, so this counts as a stop and not as
    // a file failure.
    return m_nOutputError == EPIPE ? kExitStopped : kExitFileFailed;
}

void CCliSession::PrintError(const QString& strText)
{
    m_err << strText << Qt::endl;
}

int CCliSession::Report(CInterfaceText::Offset nOffset, int nExitStatus)
{
    const QString strText = CLanguageState::Current().LoadText(nOffset);
    // Even a success goes to standard error while the JSON takes standard output.
    if (nExitStatus == kExitAnswered && !m_bJsonOnStandardOutput) {
        Print(strText + QLatin1Char('\n'));
        return nExitStatus;
    }
    PrintError(strText);
    if (nExitStatus == kExitAnswered)
        return nExitStatus;
    // These two texts mean that the panel stayed silent, so the advice on a missing reply follows
    // them.
    if (nOffset == CInterfaceText::InquireFailed || nOffset == CInterfaceText::DataReceiveFailed)
        ReportNoReply();
    return nExitStatus;
}

void CCliSession::ReportNoReply()
{
    PrintError(CPortFailureText::NoReply(CVisibleText::OneLine(m_strPort)));
    PrintError(QStringLiteral("See \"When the panel does not answer\" in delva-cli(1) or the README."));
}

void CCliSession::ReportNoReply(const CPortError& lineError)
{
    // A real line error explains the silence better than the general advice, so it replaces that
    // advice.
    if (lineError.IsError())
        PrintError(CVisibleText::Shown(CPortFailureText::Reason(lineError)));
    else
        ReportNoReply();
}

// Prints three parts in order: what failed, what was exchanged, and why. ExchangeSeen reads the
// last exchange, so call this before another line is sent.
int CCliSession::ReportFailed(CInterfaceText::Offset nOffset, const CPortError& lineError)
{
    PrintError(CLanguageState::Current().LoadText(nOffset));
    PrintError(ExchangeSeen());
    ReportNoReply(lineError);
    return kExitNotAnswered;
}

std::optional<int> CCliSession::ReportQueryFailure(const CSerialPort& port, const CKeyQueryResult& result)
{
    // Notices are printed for each outcome, a successful one included.
    ReportNotices(port.Notices());
    switch (result.m_outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        return ReportOpenFailed(result.m_portError);
    case CKeyQueryResult::Outcome::Failed:
        // A stopped query also comes back as Failed, so this is asked first; otherwise a user's
        // stop would be reported as a silent panel. A query counts as one line.
        if (port.Stopped())
            return ReportStopOf(port, 1);
        return ReportFailed(CInterfaceText::InquireFailed, result.m_portError);
    case CKeyQueryResult::Outcome::Answered:
        break;
    }
    // No value tells the caller that the query was answered and it can go on.
    return std::nullopt;
}

void CCliSession::ReportNotices(const CPortNotices& notices)
{
    for (const QString& strNotice : CPortNoticeText::Texts(notices, CLanguageState::Current()))
        PrintError(strNotice);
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
    // The command fills both "%1" places, and the single arg() call leaves any "%" sequence in
    // strText untouched.
    PrintError(QStringLiteral("delva-cli %1: %2\nTry 'delva-cli %1 --help'.").arg(m_strCommand, strText));
    return kExitUsage;
}
