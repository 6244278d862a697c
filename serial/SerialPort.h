#pragma once

#include "KeyRecord.h"
#include "PortError.h"
#include "SerialDevice.h"
#include "SerialTimeouts.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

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

    // What a trace is told of: a line written (or not), a reply read, a
    // wait that ended with nothing, the input purged after a reply, a pause
    // kept before a line, a line or wait cut short by a stop, the line
    // failing (a port that does not open, a device server that hangs up).
    enum class TraceEvent { LineWritten, WriteFailed, ReplyRead, NoReply, Purged, PurgeFailed, Paused, Stopped, PortFailed };
    struct TraceNote
    {
        TraceEvent m_event = TraceEvent::LineWritten;
        // The line written or held back, the reply read.
        QByteArray m_strBytes;
        // Paused: the pause; NoReply: how long the wait for a first byte was.
        std::chrono::milliseconds m_duration{0};
        // PortFailed: why, in the interface language.
        QString m_strReason;
    };
    using TraceFunction = std::function<void(const TraceNote&)>;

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
    // Collects one reply; strReply gets it up to its first zero byte, while
    // the count covers every byte received. 0 when nothing arrived.
    quint32 Read(QByteArray& strReply);
    bool Close();
    bool IsOpen() const;
    // Why the last Open failed; Kind::None after one that succeeded, until a
    // write or read finds the line gone (a device server that hung up).
    const CPortError& LastError() const;

    // The panel protocol. The sends only write; their callers read the reply.
    // A line that cannot be written is reported through the message sink.
    bool SendLine(const QByteArray& strLine);
    bool SendKeyCommand(qint32 nBaudIndex, const QByteArray& strCommand, const QByteArray& strKeyNo,
                        qint32 nGroup);
    bool SendKeyRecord(const CKeyRecord& key, bool bSecond);
    bool QueryVersion(QByteArray& strReply);
    bool QueryKeyParameters(QByteArray& strReply);
    bool QueryKey(QByteArray& strReply, unsigned int nPanelKey);

    void SetTrace(TraceFunction fnTrace);
    // Once *pAbort turns true, a read waiting for the panel ends as if
    // nothing had arrived. The flag is watched every few milliseconds; it
    // must outlive the port's use.
    void SetAbortFlag(const std::atomic_bool* pAbort);
    // The stop that ends this port's pauses and holds back its next line; it
    // must outlive the port's use.
    void SetStopGate(CStopGate* pGate);
    // The pause a line needs before it; false, at once, on a stop.
    bool Pause(std::chrono::milliseconds pause);
    // A pause or a line was cut short by the stop gate, not by the line.
    bool HeldBack() const { return m_bHeldBack; }
    void SetTimeouts(const CSerialTimeouts& timeouts);
    // The time-outs that new port objects start with.
    static void SetDefaultTimeouts(const CSerialTimeouts& timeouts);
    static CSerialTimeouts DefaultTimeouts();

private:
    bool OpenTarget(const QString& strTarget);
    bool Query(const QByteArray& strLine, QByteArray& strReply);
    QByteArray ReadSome(qsizetype nMax, const QDeadlineTimer& wait);
    bool IsAborted() const;
    bool IsTraced() const { return bool(m_fnTrace); }
    void Trace(TraceEvent event, const QByteArray& strData = {}) const;
    void TraceWait(TraceEvent event, std::chrono::milliseconds duration) const;
    void TraceFailure() const;
    void TraceNothingRead() const;

    std::unique_ptr<CPortTransport> m_hComm;
    CPortError m_lastError;
    CSerialTimeouts m_timeouts;
    TraceFunction m_fnTrace;
    const std::atomic_bool* m_pAbort = nullptr;
    CStopGate* m_pStopGate = nullptr;
    bool m_bHeldBack = false;
};

Q_DECLARE_METATYPE(CSerialPort::TraceNote)
