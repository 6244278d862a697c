#pragma once

#include "SerialPort.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <optional>

// One row of the traffic view: a line written, a reply read, the port an
// exchange opened, or the verdict the exchange ended with. Rows name their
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
    // For Wire rows.
    CSerialPort::TraceEvent m_event = CSerialPort::TraceEvent::LineWritten;
    QByteArray m_strBytes;
    // Port rows: the device or address; Verdict rows: the outcome shown.
    QString m_strNote;
    // A reply to a line that is acknowledged by its echo: the echo expected.
    std::optional<QByteArray> m_strExpectedEcho;
    bool m_bFailed = false;

    bool IsReply() const { return m_kind == Kind::Wire && m_event == CSerialPort::TraceEvent::ReplyRead; }
    // The first byte of the reply's echo that differs from the one expected;
    // nothing when it matches or no echo was expected.
    std::optional<qsizetype> FirstEchoDifference() const;
};

Q_DECLARE_METATYPE(CTrafficRow)
