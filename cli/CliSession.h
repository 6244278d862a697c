#pragma once

#include "ExchangeContext.h"
#include "InterfaceText.h"
#include "KeyExchange.h"
#include "SerialPort.h"
#include "SerialTimeouts.h"
#include "StopSignals.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// What every command of one delva-cli run shares: the port to open, the
// exchange context every port is made from (the stop, the trace, the
// time-outs), and where results and messages go. Results go to standard
// output, failures and messages to standard error.
class CCliSession
{
public:
    CCliSession(const QString& strCommand, const QString& strPort, bool bTrace);
    ~CCliSession();

    const QString& Port() const { return m_strPort; }
    // How long a read waits for a panel that does not answer at all.
    void SetReplyTimeout(std::chrono::milliseconds replyTimeout);
    // The context of the session's port, for CSerialPort's constructor;
    // traced, it first names the port and what it stands for.
    const CExchangeContext& BeginExchange();
    // The context of the session's runs, without naming a port (a site's
    // panels name theirs).
    const CExchangeContext& Context() const { return m_context; }

    // A stop (a signal, a closed pipe) from the watcher's thread: every port
    // of the session sends no further line, a wait for a reply with nothing
    // arriving ends at once, and fnListener, if one is set, hears of it.
    void RequestStop(CStopSignals::Cause cause);
    // A second signal: a reply being read ends at once too.
    void Abandon();
    bool StopRequested() const { return m_context.StopRequested(); }
    // Who is told of a stop besides the ports; called at once when one has
    // come already. An empty function stops listening.
    void ListenForStop(std::function<void()> fnListener);
    // "SIGINT: stopped before line 3/25; nothing more was sent." on standard
    // error, nLine being the first line not sent, nLines how many there were
    // to send. Returns kExitStopped.
    int ReportStop(int nLine, int nLines);
    // The same for a command that counts its lines by what its ports wrote;
    // when the stop ended the wait for a line's reply: "SIGINT: line 1/1
    // was sent; its reply was not awaited. Nothing more was sent."
    int ReportStopOf(const CSerialPort& port, int nLines);
    // "SIGINT: line 3/25 was sent; its reply was not awaited. ..."
    int ReportReplyNotAwaited(int nLine, int nLines);
    bool StopReported() const { return m_bStopReported; }
    bool Traces() const { return m_bTrace; }
    // Whether only results and failures are shown (-q): no progress.
    bool Quiet() const { return m_bQuiet; }
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }
    // The trace lines go to this file too (--trace-file), saved when the
    // session ends; false, with why in strError, when it cannot be written.
    bool SetTraceFile(const QString& strPath, QString& strError);
    bool TracesToFile() const { return !m_strTraceFile.isEmpty(); }
    // Writes the trace file, if one was asked for; false when it failed
    // (and then said why).
    bool SaveTraceFile();
    // Progress meant for people on standard error, left out by -q.
    void PrintProgress(const QString& strText);
    // What the last exchange saw, for a failure that must say why: "sent
    // "/1+05A1;", expected the echo "A1", got "OK:05A2\r\n" (COM1
    // (/dev/ttyUSB0))", every byte from outside escaped; "got nothing"
    // without the port when nothing came back.
    QString ExchangeSeen() const;
    // The last reply the session's ports read after their last line.
    std::optional<QByteArray> LastReply() const;
    // "No reply from COM1 (/dev/ttyS0)." for the session's port.
    QString NoReplyText() const;
    // "SIGINT: stopped" for a stop that came.
    QString StopText() const;
    // A time-stamped trace line; strSource, when given, names the panel.
    static QString TraceLine(const CSerialPort::TraceNote& note, const QString& strSource = {});

    // Text to standard output as UTF-8; a failure is kept for OutputFailed.
    void Print(const QString& strText);
    // Bytes to standard output as they are; false when they could not all be
    // written (a full disk, a closed pipe).
    bool PrintBytes(const QByteArray& bytes);
    // Whether anything meant for standard output was lost, and the system's
    // reason, so that a result nobody received is never reported as success.
    bool OutputFailed() const { return m_nOutputError != 0; }
    QString OutputFailure() const;
    // The exit status of output that was lost: kExitStopped for a reader
    // that went away (a closed pipe), kExitFileFailed for the rest.
    int OutputFailureStatus() const;
    void PrintError(const QString& strText);
    // The JSON takes standard output (--json -): results for people go to
    // standard error instead.
    void SetJsonOnStandardOutput(bool bJson) { m_bJsonOnStandardOutput = bJson; }
    // Shows an interface text, on standard output for kExitAnswered (unless
    // the JSON takes it) and on standard error otherwise, and returns
    // nExitStatus.
    int Report(CInterfaceText::Offset nOffset, int nExitStatus);
    // "No reply from COM1 (/dev/ttyS0).", on standard error.
    void ReportNoReply();
    // Why an exchange got no reply: the line's failure when it failed (a
    // device server that closed the connection), else no reply.
    void ReportNoReply(const CPortError& lineError);
    // The failed exchange's text (Inquire Failed!) and why, on standard
    // error; returns kExitNotAnswered.
    int ReportFailed(CInterfaceText::Offset nOffset, const CPortError& lineError);
    // A query's result handled as every command handles it: nothing when it
    // was answered; else the port that did not open, the stop, or the failed
    // query and why, and the exit status.
    std::optional<int> ReportQueryFailure(const CSerialPort& port, const CKeyQueryResult& result);
    // What the port had to tell (Data Send Failed!), on standard error.
    void ReportNotices(const CPortNotices& notices);
    // "Open Com Failed!" and why, on standard error; returns kExitPortNotOpened.
    int ReportOpenFailed(const CPortError& error);
    // Says what is wrong with the command line and returns kExitUsage.
    int UsageError(const QString& strText);

    // A trace line, to standard error or kept for the trace file.
    void Trace(const QString& strLine);

private:
    void NoteSeen(const CSerialPort::TraceNote& note);

    QString m_strCommand;
    QString m_strPort;
    bool m_bTrace = false;
    bool m_bQuiet = false;
    bool m_bJsonOnStandardOutput = false;
    QString m_strTraceFile;
    // The last line written and the last reply read by the session's ports,
    // and the trace lines kept for the file: guarded by m_seenMutex, as a
    // site's panels trace from their own threads.
    mutable std::mutex m_seenMutex;
    QByteArray m_traceLines;
    QByteArray m_strLastLine;
    QByteArray m_strLastReply;
    bool m_bReplySinceLine = false;
    CExchangeContext m_context;
    std::atomic<CStopSignals::Cause> m_stopCause = CStopSignals::Cause::None;
    std::mutex m_listenerMutex;
    std::function<void()> m_fnStopListener;
    bool m_bStopReported = false;
    // Lines the session's ports have written, for saying where a stop came.
    std::atomic<int> m_nLinesWritten = 0;
    // The errno of the first failed write to standard output; 0 while none.
    int m_nOutputError = 0;
    QTextStream m_err;
};
