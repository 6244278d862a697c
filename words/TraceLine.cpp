/*
 * Builds trace lines from a time stamp, a short word for the event and a detail, keeping no state
 * between lines. Event() joins the three, taking the last from Detail(), which can also be called
 * alone. Port() uses the same stamp and spacing, so its line stands in the same columns as the
 * events after it.
 */
#include "TraceLine.h"

#include "PortFailureText.h"
#include "TraceText.h"

namespace {

// The time, and the panel when one is named.
QString Stamp(const QTime& time, const QString& strSource)
{
    // Fixed widths keep the lines aligned, as in "09:05:07.042".
    const QString strTime = time.toString(QStringLiteral("hh:mm:ss.zzz"));
    return strSource.isEmpty() ? strTime : strTime + QLatin1Char(' ') + strSource;
}

QString Word(CSerialPort::TraceEvent event)
{
    using Event = CSerialPort::TraceEvent;
    // A failed write shares its word with a good one, and a failed purge likewise; Detail() tells
    // them apart.
    switch (event) {
    case Event::LineWritten:
    case Event::WriteFailed: return QStringLiteral("sent");
    case Event::ReplyRead: return QStringLiteral("read");
    case Event::NoReply: return QStringLiteral("quiet");
    case Event::Purged:
    case Event::PurgeFailed: return QStringLiteral("purge");
    case Event::Paused: return QStringLiteral("pause");
    case Event::Stopped: return QStringLiteral("stop");
    case Event::PortFailed: return QStringLiteral("fail");
    }
    return {};
}

QString Milliseconds(std::chrono::milliseconds duration)
{
    return QStringLiteral("%1 ms").arg(duration.count());
}

} // namespace

QString CTraceLine::Event(const QTime& time, const CSerialPort::TraceNote& note, const QString& strSource)
{
    const QString strStamp = Stamp(time, strSource);
    const QString strDetail = Detail(note);
    // An event without a detail, such as a good purge, ends at its word, so the line has no
    // trailing spaces.
    if (strDetail.isEmpty())
        return strStamp + QLatin1Char(' ') + Word(note.m_event);
    // Padding to five letters lets the details start in one column: "sent" gets one space of
    // padding and then the separator, "quiet" only the separator.
    return strStamp + QLatin1Char(' ') + Word(note.m_event).leftJustified(5) + QLatin1Char(' ') + strDetail;
}

QString CTraceLine::Detail(const CSerialPort::TraceNote& note)
{
    using Event = CSerialPort::TraceEvent;
    const QString strBytes = CTraceText::Escaped(note.m_strBytes);
    switch (note.m_event) {
    case Event::LineWritten: return strBytes;
    case Event::WriteFailed: return strBytes + QStringLiteral(" (write failed)");
    // The size is that of the raw bytes, so a byte that is escaped to several characters still
    // counts as one.
    case Event::ReplyRead: return strBytes + QStringLiteral(" (%1 bytes)").arg(note.m_strBytes.size());
    case Event::NoReply: return QStringLiteral("no reply within ") + Milliseconds(note.m_duration);
    case Event::Purged: return {};
    case Event::PurgeFailed: return QStringLiteral("failed");
    case Event::Paused: return Milliseconds(note.m_duration);
    case Event::Stopped:
        // Bytes in the note mean a line that was not sent; without them the stop ended a wait.
        return note.m_strBytes.isEmpty() ? QStringLiteral("wait cut short") : strBytes + QStringLiteral(" held back");
    // simplified() turns line breaks into single spaces, since an event has to stay on one line.
    case Event::PortFailed: return CPortFailureText::Reason(note.m_portError).simplified();
    }
    return {};
}

QString CTraceLine::Port(const QTime& time, const QString& strWhere, const QString& strSource)
{
    // The two spaces after "port" are the padding to five letters and the separator, as in
    // Event().
    return Stamp(time, strSource) + QStringLiteral(" port  ") + strWhere;
}
