/*
 * Feeds a Qt table model with traffic rows and words them for the view. A row comes in either at
 * once, by Append, or through HoldForFrame, which gathers rows until a timer or another change
 * calls ShowIncoming. Both ways lead through CheckReply, which must see rows in the order they
 * came because it remembers the last line of each port. From there rows go to AppendShown, or to
 * Hold while paused, and both add what they drop to one count. Cells are worded when the view asks
 * for them, so a language switch needs no change to the rows.
 */
#include "TrafficLog.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "PanelProtocol.h"
#include "PortFailureText.h"
#include "TraceLine.h"
#include "VisibleText.h"

#include <chrono>

namespace {

// At 16 ms, held rows join the list at most about 60 times a second by the timer.
constexpr std::chrono::milliseconds kFrame{16};

// The first byte that differs is bracketed; past the end of the expected
// echo, the brackets stand alone.
QString ExpectedShown(const CTrafficRow& row)
{
    // Both dereferences rely on the caller having seen FirstEchoDifference() give a value, which
    // also means that an expected echo is set. For an expected "ABCD" that differs at 2, the
    // result is "AB[C]D".
    const QByteArray& strExpected = *row.m_strExpectedEcho;
    const qsizetype nAt = *row.FirstEchoDifference();
    return CVisibleText::ShownGbk(strExpected.first(nAt)) + QLatin1Char('[')
        + CVisibleText::ShownGbk(strExpected.mid(nAt, 1)) + QLatin1Char(']')
        + CVisibleText::ShownGbk(strExpected.mid(nAt + 1));
}

} // namespace

CTrafficLog::CTrafficLog(const CLanguageState& language, QObject* pParent)
    : QAbstractTableModel(pParent)
    , m_language(language)
{
    // The first row held starts the timer and it fires once; the next held row starts it again.
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(kFrame);
    connect(&m_frame, &QTimer::timeout, this, &CTrafficLog::ShowIncoming);
}

// Rows held for the frame come first, so the list keeps the order rows came.
void CTrafficLog::Append(CTrafficRow row)
{
    ShowIncoming();
    // Checked on arrival, paused or not: a later line on the same port would replace the one this
    // reply answers.
    CheckReply(row);
    if (m_bPaused) {
        Hold(std::move(row));
        return;
    }
    AppendShown({std::move(row)});
}

void CTrafficLog::Hold(CTrafficRow row)
{
    // One row goes in, so at most one is over the limit: while paused the oldest waiting row goes,
    // and the shown rows stay as they are.
    m_waiting.append(std::move(row));
    if (m_waiting.size() > kMaxRows) {
        m_waiting.removeFirst();
        ++m_nDropped;
        Q_EMIT DroppedChanged(m_nDropped);
    }
}

void CTrafficLog::AppendPort(const QString& strPort, const QString& strPortToOpen, const QString& strSource)
{
    CTrafficRow row;
    row.m_kind = CTrafficRow::Kind::Port;
    row.m_time = QTime::currentTime();
    row.m_strPort = strPort;
    row.m_strSource = strSource;
    // The row is listed under strPort, while its text is made from strPortToOpen.
    row.m_strNote = CPortFailureText::Where(strPortToOpen);
    // A site's port rows come all at once as its run starts: with its
    // traced rows, a frame at a time.
    if (!strSource.isEmpty()) {
        HoldForFrame(std::move(row));
        return;
    }
    Append(std::move(row));
}

void CTrafficLog::AppendTrace(const CSerialPort::TraceNote& note, const QTime& time, qint64 nSinceStart,
                              const QString& strPort, const QString& strSource)
{
    // FromTrace fills in just what the port traced; the time, port and panel come from the caller.
    CTrafficRow row = CTrafficRow::FromTrace(note);
    row.m_time = time;
    row.m_nSinceStart = nSinceStart;
    row.m_strPort = strPort;
    row.m_strSource = strSource;
    HoldForFrame(std::move(row));
}

void CTrafficLog::HoldForFrame(CTrafficRow row)
{
    m_incoming.append(std::move(row));
    // A running timer is left alone. Restarting it for each row would put off the timeout as long
    // as rows kept coming faster than a frame.
    if (!m_frame.isActive())
        m_frame.start();
}

void CTrafficLog::ShowIncoming()
{
    // Stopped here as well when another change calls in before the timeout, so the next held row
    // gets a full frame.
    m_frame.stop();
    if (m_incoming.isEmpty())
        return;
    // The list is emptied before any signal goes out, so a slot that leads back here finds none of
    // these rows to add twice.
    QList<CTrafficRow> rows = std::exchange(m_incoming, {});
    for (CTrafficRow& row : rows)
        CheckReply(row);
    if (!m_bPaused) {
        AppendShown(std::move(rows));
        return;
    }
    // Held one by one, so that the limit on waiting rows applies after each.
    for (CTrafficRow& row : rows)
        Hold(std::move(row));
}

// Sets the row's failure flag and, for a reply, the echo it should carry. Port and verdict rows
// are left as they came.
void CTrafficLog::CheckReply(CTrafficRow& row)
{
    if (row.m_kind != CTrafficRow::Kind::Wire)
        return;
    using Event = CSerialPort::TraceEvent;
    // A line whose write failed is remembered too, and replaces the earlier one on its port.
    if (row.IsLine())
        m_lastLines.insert(row.m_strPort, row.m_strBytes);
    // Of the events that are not replies, these three count as failures; a written line, a purge,
    // a pause and a stop do not.
    if (!row.IsReply()) {
        row.m_bFailed = row.m_event == Event::WriteFailed || row.m_event == Event::PurgeFailed
            || row.m_event == Event::PortFailed;
        return;
    }
    row.m_strExpectedEcho = CPanelProtocol::ExpectedEcho(m_lastLines.value(row.m_strPort));
    // Empty bytes fail whether or not an echo was expected. A reply with bytes fails only when an
    // expected echo differs, so one that owes no echo passes.
    row.m_bFailed = row.m_strBytes.isEmpty() || row.FirstEchoDifference().has_value();
}

void CTrafficLog::AppendShown(QList<CTrafficRow> rows)
{
    // Room is made from the oldest end, first among the shown rows, then among the new ones. With
    // 9,990 shown and 30 new, 20 shown rows go; with 5 shown and 10,020 new, nOver is 25, so those
    // 5 and the first 20 new ones go. Either way 10,000 remain.
    const qsizetype nOver = m_rows.size() + rows.size() - kMaxRows;
    if (nOver > 0) {
        const qsizetype nFromShown = std::min(nOver, m_rows.size());
        beginRemoveRows({}, 0, int(nFromShown) - 1);
        m_rows.remove(0, nFromShown);
        endRemoveRows();
        rows.remove(0, nOver - nFromShown);
        m_nDropped += nOver;
        Q_EMIT DroppedChanged(m_nDropped);
    }
    // Resuming with nothing held aside comes here with an empty list, and beginInsertRows must not
    // be given a last row before the first.
    if (rows.isEmpty())
        return;
    // The last row is inclusive: 3 rows joining 100 are announced as 100 to 102.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

// Empties all three lists and the count, but keeps the pause and the last line of each port, so a
// reply that comes after a clear is still checked against the line sent before it.
void CTrafficLog::Clear()
{
    m_frame.stop();
    beginResetModel();
    m_rows.clear();
    m_waiting.clear();
    m_incoming.clear();
    m_nDropped = 0;
    endResetModel();
    Q_EMIT DroppedChanged(m_nDropped);
}

void CTrafficLog::SetPaused(bool bPaused)
{
    // Rows held for the frame are settled under the old state first: on pausing they are still
    // shown, on resuming they go behind the rows already waiting and join with them.
    ShowIncoming();
    m_bPaused = bPaused;
    if (!bPaused)
        AppendShown(std::exchange(m_waiting, {}));
}

QString CTrafficLog::TraceText(const QList<CTrafficRow>& rows)
{
    QString strText;
    for (const CTrafficRow& row : rows) {
        if (row.m_kind == CTrafficRow::Kind::Port)
            strText += CTraceLine::Port(row.m_time, row.m_strNote, row.m_strSource) + QLatin1Char('\n');
        else if (row.m_kind == CTrafficRow::Kind::Wire)
            strText += CTraceLine::Event(row.m_time, row.Note(), row.m_strSource) + QLatin1Char('\n');
    }
    return strText;
}

void CTrafficLog::FollowLanguage()
{
    // Of the cells, just the Direction and Text columns are worded from the language on display,
    // and they are neighbours, so one range covers them. Notes are stored as finished text and
    // stay as they were worded.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, Direction), index(int(m_rows.size()) - 1, Text), {Qt::DisplayRole});
}

int CTrafficLog::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CTrafficLog::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CTrafficLog::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CTrafficRow& row = m_rows.at(index.row());
    if (nRole == Qt::DisplayRole)
        return DisplayText(row, index.column());
    if (nRole == kFailedRole)
        return row.m_bFailed;
    if (nRole == kPortRole)
        return row.m_strPort;
    return {};
}

QString CTrafficLog::DisplayText(const CTrafficRow& row, int nColumn) const
{
    switch (nColumn) {
    case Time:
        return row.m_time.toString(QStringLiteral("hh:mm:ss.zzz"));
    case SinceStart:
        return QString::number(row.m_nSinceStart);
    case Port:
        return row.m_strPort;
    case Direction:
        return DirectionText(row);
    case Text:
        return ShownText(row);
    case Hex:
        // Two digits a byte with a space between, so a carriage return and line feed show as "0D
        // 0A".
        return QString::fromLatin1(row.m_strBytes.toHex(' ').toUpper());
    case Verdict:
        return row.m_kind == CTrafficRow::Kind::Verdict ? row.m_strNote : QString();
    case Expected:
        return row.FirstEchoDifference() ? ExpectedShown(row) : QString();
    default:
        return {};
    }
}

// Bytes in the panel's code page; a pause, a wait or a failure in the
// interface language.
QString CTrafficLog::ShownText(const CTrafficRow& row) const
{
    // For Wire rows, bytes win over the event: a failed write that carries its line shows the
    // line, and the words below serve rows without bytes.
    switch (row.m_kind) {
    case CTrafficRow::Kind::Port:
        return row.m_strNote;
    case CTrafficRow::Kind::Verdict:
        return {};
    case CTrafficRow::Kind::Wire:
        break;
    }
    if (!row.m_strBytes.isEmpty())
        return CVisibleText::ShownGbk(row.m_strBytes);
    using Event = CSerialPort::TraceEvent;
    switch (row.m_event) {
    case Event::NoReply:
        return m_language.LoadText(CInterfaceText::TrafficNoReplyWithin).arg(row.m_duration.count());
    case Event::PurgeFailed:
        return m_language.LoadText(CInterfaceText::TrafficPurgeFailed);
    case Event::Paused:
        return m_language.LoadText(CInterfaceText::TrafficPauseLength).arg(row.m_duration.count());
    case Event::Stopped:
        return m_language.LoadText(CInterfaceText::TrafficWaitCutShort);
    default:
        // A port's failure, worded as its trace line words it.
        return CTraceLine::Detail(row.Note());
    }
}

QString CTrafficLog::DirectionText(const CTrafficRow& row) const
{
    switch (row.m_kind) {
    case CTrafficRow::Kind::Port:
        return m_language.LoadText(CInterfaceText::TrafficOpened);
    case CTrafficRow::Kind::Verdict:
        return {};
    case CTrafficRow::Kind::Wire:
        break;
    }
    return m_language.LoadText(EventText(row.m_event));
}

CInterfaceText::ReportText CTrafficLog::EventText(CSerialPort::TraceEvent event)
{
    using Event = CSerialPort::TraceEvent;
    // There is no default case, so a compiler can warn when an event is added without a text; the
    // return below serves a value outside the enum.
    switch (event) {
    case Event::LineWritten:
    case Event::WriteFailed: return CInterfaceText::TrafficSent;
    case Event::ReplyRead: return CInterfaceText::TrafficRead;
    case Event::NoReply: return CInterfaceText::TrafficNoReply;
    case Event::Purged:
    case Event::PurgeFailed: return CInterfaceText::TrafficPurged;
    case Event::Paused: return CInterfaceText::TrafficPaused;
    case Event::Stopped: return CInterfaceText::TrafficStopped;
    case Event::PortFailed: return CInterfaceText::TrafficPortFailed;
    }
    return CInterfaceText::TrafficSent;
}

QVariant CTrafficLog::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole || nSection < 0 || nSection >= ColumnCount)
        return QAbstractTableModel::headerData(nSection, orientation, nRole);
    // The header texts must stand in ReportText in the order of Column, without gaps, from
    // TrafficTimeColumn on: Direction is 3, so its header is the third after that one. A column
    // added or moved needs the same change there.
    return m_language.LoadText(CInterfaceText::ReportText(int(CInterfaceText::TrafficTimeColumn) + nSection));
}
