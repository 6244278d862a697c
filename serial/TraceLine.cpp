/*
 * Puts a trace line together from the time, an optional source, the direction and the escaped
 * bytes.
 */
#include "TraceLine.h"

#include "TraceText.h"

namespace {

QString Stamp(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

QString CTraceLine::Event(const QTime& time, CSerialPort::TraceEvent event, const QByteArray& strData,
                          const QString& strSource)
{
    QString strStamp = Stamp(time);
    if (!strSource.isEmpty())
        strStamp += QLatin1Char(' ') + strSource;
    const QString strBytes = CTraceText::Escaped(strData);
    switch (event) {
    case CSerialPort::TraceEvent::LineWritten:
        return strStamp + QStringLiteral(" sent  ") + strBytes;
    case CSerialPort::TraceEvent::WriteFailed:
        return strStamp + QStringLiteral(" sent  ") + strBytes + QStringLiteral(" (write failed)");
    // Leaves the switch because a reply has two forms, told apart below by whether any byte came.
    case CSerialPort::TraceEvent::ReplyRead:
        break;
    }
    if (strData.isEmpty())
        return strStamp + QStringLiteral(" read  (nothing)");
    // The count is of raw bytes, so CR LF shows as four characters but counts as 2. arg() works on
    // the last literal alone, so a "%1" within the reply stays as it is.
    return strStamp + QStringLiteral(" read  ") + strBytes + QStringLiteral(" (%1 bytes)").arg(strData.size());
}

QString CTraceLine::Port(const QTime& time, const QString& strWhere)
{
    return Stamp(time) + QStringLiteral(" port  ") + strWhere;
}
