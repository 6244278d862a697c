#pragma once

#include "PortError.h"
#include "PortNotice.h"
#include "PortTrace.h"
#include "SerialDevice.h"
#include "SerialTimeouts.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class CExchangeContext;
class CPortTransport;
class CStopGate;
class QDeadlineTimer;

// One serial line to the panel, used for one user action: open, exchange a
// few lines, close. Every call blocks until it is done or timed out. The line
// is a serial device or a device server on the network (CPortTransport).
class CSerialPort
{
public:
    static constexpr quint32 kBaudRate = 9600;
    static constexpr quint32 kQueueSize = 1024;
    static constexpr qsizetype kReadRequest = 2048;

    using TraceEvent = CPortTrace::Event;
    using TraceNote = CPortTrace::Note;
    using TraceFunction = CPortTrace::Function;

    // A port of a run: its stop, trace, time-outs, language and holder.
    explicit CSerialPort(const CExchangeContext& context);
    // A port of no run (a probe's try, a test): English, the default
    // time-outs, no stop and no trace.
    CSerialPort();
    virtual ~CSerialPort();

    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // strPort is "COM1".."COM5" (see CPortMap), a device path,
    // tcp://HOST:PORT or rfc2217://HOST:PORT. Fails when the device is
    // missing, another program holds it or the line cannot be set to 9600
    // 8N1; LastError() then says why.
    bool Open(const QString& strPort);
    // Opens and closes the port again, with COMn taken from the devices the
    // caller listed already; LastError() says why it did not open. An Open
    // made meanwhile waits until the port is closed again, so a probe never
    // takes a port from under an exchange.
    bool Try(const QString& strPort, const QList<CSerialDevice>& present);
    bool Configure(quint32 nBaudRate, quint32 nInputQueue, quint32 nOutputQueue);
    // True once every byte has left within the write time-out. Once the
    // stop gate is closed nothing more is written: false, and HeldBack().
    bool Write(const QByteArray& strText);
    // What ends a reply. QuietGap: the line quiet for the read interval after
    // a byte, then the input is purged (every exchange but read-back).
    // LineEnd: a reply read back must be whole, so after its first bytes the
    // read waits up to the total time-out for its CR LF, and only once a CR
    // LF (or a zero byte, which no command holds) has come does the quiet
    // gap end it; nothing is purged, the caller purges right before its next
    // line (PurgeInput).
    enum class ReplyEnd { QuietGap, LineEnd };

    // Collects one reply; strReply gets it up to its first zero byte
    // (LineEnd: every byte, for the caller to judge), while the count covers
    // every byte received. 0 when nothing arrived, when the line failed
    // before the reply was whole (a device server that hung up: LastError()
    // says so) and when a stop ended the wait (StoppedWaiting()).
    quint32 Read(QByteArray& strReply, ReplyEnd end = ReplyEnd::QuietGap);
    // Throws away what has come in and not been read (a reply's late part).
    void PurgeInput();
    bool Close();
    bool IsOpen() const;
    // Why the last Open failed; Kind::None after one that succeeded, until a
    // write or read finds the line gone (a device server that hung up).
    const CPortError& LastError() const;

    // What the user is to be told of this port's failures, in order: a line
    // that could not be written, a purge that failed. Nothing here is worded
    // or shown: the exchange's caller does both on its own thread.
    const CPortNotices& Notices() const { return m_notices; }

    // Writes one line of the panel's protocol (CPanelProtocol makes them);
    // its caller reads the reply. A line that cannot be written adds
    // DataSendFailed to Notices().
    bool SendLine(const QByteArray& strLine);
    // Writes a query line and reads its answer: false when either fails.
    bool Query(const QByteArray& strLine, QByteArray& strReply);

    void SetTrace(TraceFunction fnTrace);
    // The stop that ends this port's pauses, holds back its next line and
    // ends its waits for a reply (see CStopGate); it must outlive the port's
    // use. A read's wait polls the gate's wake-up beside the line.
    void SetStopGate(CStopGate* pGate);
    // The pause a line needs before it; false, at once, on a stop.
    bool Pause(std::chrono::milliseconds pause);
    // The same pause, with fnMeanwhile done in its first part (opening the
    // port): the pause still counts from its start.
    bool PauseWhile(std::chrono::milliseconds pause, const std::function<void()>& fnMeanwhile);
    // A pause or a line was cut short by the stop gate, not by the line.
    bool HeldBack() const { return m_bHeldBack; }
    // A wait for a reply was ended by the stop: the line went out, its reply
    // was not awaited (or, abandoned, not read to its end).
    bool StoppedWaiting() const { return m_bStoppedWaiting; }
    // Either: the exchange ended because of the stop.
    bool Stopped() const { return m_bHeldBack || m_bStoppedWaiting; }
    void SetTimeouts(const CSerialTimeouts& timeouts);
    // The time-outs that new port objects start with (CSerialTimeouts::Defaults).
    static void SetDefaultTimeouts(const CSerialTimeouts& timeouts) { CSerialTimeouts::SetDefaults(timeouts); }
    static CSerialTimeouts DefaultTimeouts() { return CSerialTimeouts::Defaults(); }

private:
    bool OpenTarget(const QString& strTarget);
    QByteArray ReadSome(qsizetype nMax, const QDeadlineTimer& wait, bool bReplyBegun);
    bool StopEndsWait(bool bReplyBegun) const;
    QDeadlineTimer QuietGapEnd() const;
    void HoldPort(const QString& strTarget);
    void NameHolderHere(const QString& strTarget);
    bool IsTraced() const { return bool(m_fnTrace); }
    void Trace(TraceEvent event, const QByteArray& strData = {}) const;
    void TraceWait(TraceEvent event, std::chrono::milliseconds duration) const;
    void TraceFailure() const;
    void TraceNothingRead() const;

    std::unique_ptr<CPortTransport> m_hComm;
    CPortError m_lastError;
    CSerialTimeouts m_timeouts;
    TraceFunction m_fnTrace;
    std::shared_ptr<CStopGate> m_pStopGate;
    QString m_strHolder;
    // The target this port holds open, as other runs of this program find it.
    QString m_strHeldTarget;
    CPortNotices m_notices;
    bool m_bHeldBack = false;
    bool m_bStoppedWaiting = false;
};
