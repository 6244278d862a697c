#pragma once

#include "InterfaceText.h"
#include "SerialPort.h"
#include "SerialTimeouts.h"
#include "StopGate.h"
#include "StopSignals.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// What every command of one delva-cli run shares: the port to open, how each
// port object is set up (trace, time-outs), and where results and messages
// go. Results go to standard output, failures and messages to standard error.
class CCliSession
{
public:
    CCliSession(const QString& strCommand, const QString& strPort, bool bTrace);
    ~CCliSession();

    const QString& Port() const { return m_strPort; }
    // How long a read waits for a panel that does not answer at all.
    void SetReplyTimeout(std::chrono::milliseconds replyTimeout);
    // Gives a new port object the session's trace, time-outs and stop gate.
    void PreparePort(CSerialPort& port);

    // A stop (a signal, a closed pipe) from the watcher's thread: every port
    // of the session finishes the line it is on and sends no more, and
    // fnListener, if one is set, hears of it.
    void RequestStop(CStopSignals::Cause cause);
    bool StopRequested() const { return m_stopGate.IsRequested(); }
    // Who is told of a stop besides the ports; called at once when one has
    // come already. An empty function stops listening.
    void ListenForStop(std::function<void()> fnListener);
    // "SIGINT: stopped before line 3/25; nothing more was sent." on standard
    // error, nLine being the first line not sent, nLines how many there were
    // to send. Returns kExitStopped.
    int ReportStop(int nLine, int nLines);
    // The same for a command that counts its lines by what its ports wrote.
    int ReportStopByLinesWritten(int nLines);
    bool StopReported() const { return m_bStopReported; }
    // "stopped before line 3/25"
    static QString StoppedBeforeLine(int nLine, int nLines);
    bool Traces() const { return m_bTrace; }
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
    // Shows an interface text, on standard output for kExitAnswered and on
    // standard error otherwise, and returns nExitStatus.
    int Report(CInterfaceText::Offset nOffset, int nExitStatus);
    // "No reply from COM1 (/dev/ttyS0).", on standard error.
    void ReportNoReply();
    // "Open Com Failed!" and why, on standard error; returns kExitPortNotOpened.
    int ReportOpenFailed(const CPortError& error);
    // Says what is wrong with the command line and returns kExitUsage.
    int UsageError(const QString& strText);

private:
    QString m_strCommand;
    QString m_strPort;
    bool m_bTrace = false;
    std::optional<std::chrono::milliseconds> m_replyTimeout;
    CStopGate m_stopGate;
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
