#pragma once

#include "SerialPort.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <optional>

// One row of the traffic view: an event a port traced (a line written, a
// reply read, a pause, a wait that ended with nothing, a purge, a stop, a
// failure of the line), the port an exchange opened, or the verdict the
// exchange ended with. Rows name their
// port, so that exchanges on several ports (a site's panels) can share one
// list.
struct CTrafficRow
{
    enum class Kind { Port, Wire, Verdict };

    Kind m_kind = Kind::Wire;
    QTime m_time;
    // Since the exchange began.
    qint64 m_nSinceStart = 0;
    QString m_strPort;
    // The panel, for a site's rows; empty for the panel window's exchanges.
    QString m_strSource;
    // For Wire rows.
    CSerialPort::TraceEvent m_event = CSerialPort::TraceEvent::LineWritten;
    QByteArray m_strBytes;
    std::chrono::milliseconds m_duration{0};
    // Port rows: the device or address; Verdict rows: the outcome shown.
    QString m_strNote;
    // A port's failure: why, worded when shown (CTraceLine).
    CPortError m_portError;
    // A reply to a line that is acknowledged by its echo: the echo expected.
    std::optional<QByteArray> m_strExpectedEcho;
    bool m_bFailed = false;

    // A Wire row made of what a port traced.
    static CTrafficRow FromTrace(const CSerialPort::TraceNote& note);
    // What the port traced, for the trace line.
    CSerialPort::TraceNote Note() const;
    // A reply read, or the wait for one that ended with nothing.
    bool IsReply() const
    {
        return m_kind == Kind::Wire
            && (m_event == CSerialPort::TraceEvent::ReplyRead || m_event == CSerialPort::TraceEvent::NoReply);
    }
    // A line written, or one that could not be.
    bool IsLine() const
    {
        return m_kind == Kind::Wire
            && (m_event == CSerialPort::TraceEvent::LineWritten || m_event == CSerialPort::TraceEvent::WriteFailed);
    }
    // The first byte of the reply's echo that differs from the one expected;
    // nothing when it matches or no echo was expected.
    std::optional<qsizetype> FirstEchoDifference() const;
};

Q_DECLARE_METATYPE(CTrafficRow)
