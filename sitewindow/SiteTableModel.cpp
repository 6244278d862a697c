/*
 * Feeds a Qt table view one row a panel from two parallel lists, m_panels and m_rows, whose
 * indexes must always match. A run calls Begin for its rows first and Show for their reports
 * afterwards; Show stores the outcome and marks the row, and a single-shot timer turns the marks
 * into at most one repaint a frame. Cells are not stored as text: data words them from the outcome
 * and its job when the view asks, so Retranslate only has to make the view ask again.
 */
#include "SiteTableModel.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "PanelJobText.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "SiteReport.h"
#include "VisibleText.h"

#include <QColor>
#include <QDir>

namespace {
// Longer than a line's pause and its reply on a healthy panel.
constexpr std::chrono::seconds kWaitShownAfter(2);
// A failed row stands out from the others at a glance.
const QColor kFailedBackground(255, 224, 224);
const QColor kFailedText(150, 0, 0);
// One screen refresh at 60 Hz.
constexpr std::chrono::milliseconds kFrame{16};
} // namespace

CSiteTableModel::CSiteTableModel(const CLanguageState& language, QObject* pParent)
    : QAbstractTableModel(pParent)
    , m_language(language)
{
    m_frame.setSingleShot(true);
    // Qt's default coarse timer may drift from the interval, which would show on one as short as a
    // frame.
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(kFrame);
    connect(&m_frame, &QTimer::timeout, this, &CSiteTableModel::TellChangedRows);
}

void CSiteTableModel::SetPanels(const QList<CSitePanel>& panels, const QStringList& portSummaries)
{
    // A reset makes attached views drop their selection and current cell, so this is for a new set
    // of panels; UpdatePanels is the way to refresh the same ones. m_rows is rebuilt to the length
    // of m_panels, with earlier results forgotten.
    beginResetModel();
    m_panels = panels;
    m_portSummaries = portSummaries;
    m_rows.clear();
    for (qsizetype i = 0; i < panels.size(); ++i)
        m_rows << Row();
    endResetModel();
}

void CSiteTableModel::ResetPanels(const QList<CSitePanel>& panels)
{
    SetPanels(panels, m_portSummaries);
}

void CSiteTableModel::SetPortSummaries(const QStringList& portSummaries)
{
    m_portSummaries = portSummaries;
    // Without rows the last row would be -1, and the signal would carry an invalid index.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, PortColumn), index(int(m_rows.size()) - 1, PortColumn));
}

void CSiteTableModel::AddPanel(const CSitePanel& panel)
{
    const int nRow = int(m_rows.size());
    // Qt wants the range announced before the lists grow. The new row's number is the old count:
    // with 3 panels it is row 3.
    beginInsertRows({}, nRow, nRow);
    m_panels << panel;
    m_rows << Row();
    endInsertRows();
}

// A row's state and result were those of the panel on its old port or
// project; a renamed panel keeps them.
void CSiteTableModel::ReplacePanel(int nRow, const CSitePanel& panel)
{
    const CSitePanel& before = m_panels.at(nRow);
    // Compared before the assignment below, because before refers to the very element that is
    // overwritten. A reset row also loses its last success and its mark of a changed project.
    if (panel.m_strPortToOpen != before.m_strPortToOpen || panel.m_strProject != before.m_strProject)
        m_rows[nRow] = Row();
    m_panels[nRow] = panel;
    Changed(nRow);
}

void CSiteTableModel::RemovePanel(int nRow)
{
    // Both lists lose the same index between the two calls; removing from one alone would give
    // later panels their neighbour's results.
    beginRemoveRows({}, nRow, nRow);
    m_panels.removeAt(nRow);
    m_rows.removeAt(nRow);
    endRemoveRows();
}

// m_rows is left alone, so the list must hold as many panels as before and in the same order.
void CSiteTableModel::UpdatePanels(const QList<CSitePanel>& panels)
{
    m_panels = panels;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kColumnCount - 1));
}

void CSiteTableModel::MarkProjectChanged(const QString& strProject)
{
    // Several panels may share a project, so the search goes on after a match. The paths are
    // compared as plain strings, so the caller must spell the path as the panel does.
    for (int nRow = 0; nRow < m_panels.size(); ++nRow) {
        if (m_panels.at(nRow).m_strProject == strProject) {
            m_rows[nRow].m_bProjectChanged = true;
            Changed(nRow);
        }
    }
}

// "COM1 (FT232R USB UART — ttyUSB0)": a COMn says what it stands for.
QString CSiteTableModel::PortText(const CSitePanel& panel) const
{
    // COM3 reads entry 2 of the summaries. value gives an empty string beyond the list's end, so a
    // port shows bare as long as no summaries have been set.
    const int nPort = CPortMap::PortNumber(panel.m_strPort);
    if (nPort == 0 || m_portSummaries.value(nPort - 1).isEmpty())
        return panel.m_strPort;
    return panel.m_strPort + QStringLiteral(" (") + m_portSummaries.at(nPort - 1) + QLatin1Char(')');
}

QString CSiteTableModel::ProjectText(int nRow) const
{
    const QString strProject = QDir::toNativeSeparators(m_panels.at(nRow).m_strProject);
    if (!m_rows.at(nRow).m_bProjectChanged)
        return strProject;
    return strProject + QStringLiteral(" (") + Text(CInterfaceText::SiteProjectChanged) + QLatin1Char(')');
}

// Without an outcome the rows read as waiting, with progress 0 of 0. m_lastOk is kept, so a run
// that fails still tells when the panel last succeeded. Show relies on the job stored here.
void CSiteTableModel::Begin(const QList<int>& rows, std::shared_ptr<const CPanelJob> pJob)
{
    for (const int nRow : rows) {
        Row& row = m_rows[nRow];
        row.m_pJob = pJob;
        row.m_outcome.reset();
        Changed(nRow);
    }
}

void CSiteTableModel::Show(int nRow, const CPanelOutcome& outcome)
{
    Row& row = m_rows[nRow];
    // The panel is given the project as it is now.
    if (row.m_pJob->SendsProject())
        row.m_bProjectChanged = false;
    row.m_outcome = outcome;
    // Restarted at each report while the panel runs, so the wait counts from the last report and
    // not from the start of the run. A report in any other state leaves the timer invalid, which
    // is how CountWaits and ProgressWithWait know that nothing is awaited.
    row.m_waiting.invalidate();
    if (outcome.m_state == CPanelOutcome::State::Running)
        row.m_waiting.start();
    if (outcome.IsDone())
        row.m_lastOk = QDateTime::currentDateTime();
    ChangedThisFrame(nRow);
}

// A panel that answered every question and matched is done; one where not
// every command matched has failed, as the saved results say.
CInterfaceText::TextId CSiteTableModel::StateText(const Row& row) const
{
    using State = CPanelOutcome::State;
    // No outcome means the run has not reached the panel yet. An outcome whose state is Waiting
    // reads as stopped instead: the window shows that one when a run ends before the panel's turn.
    if (!row.m_outcome)
        return CInterfaceText::SiteStateWaiting;
    switch (row.m_outcome->m_state) {
    case State::Running: return CInterfaceText::SiteStateRunning;
    case State::Waiting:
    case State::Stopped: return CInterfaceText::SiteStateStopped;
    case State::Done: return CInterfaceText::SiteStateDone;
    case State::Differs:
    case State::PortNotOpened:
    case State::Failed: break;
    }
    return CInterfaceText::SiteStateFailed;
}

void CSiteTableModel::Retranslate()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kColumnCount - 1));
}

// Made at each showing, so it speaks the language of the moment. While a
// panel runs, a job that counts its lines in the progress column says there
// what its detail would.
std::pair<QString, QString> CSiteTableModel::DetailAndReason(const Row& row) const
{
    // An outcome implies a job, since Begin sets the job and Show the outcome; m_pJob may be
    // dereferenced only after this test.
    if (!row.m_outcome)
        return {};
    const CPanelOutcome& outcome = *row.m_outcome;
    if (outcome.m_state == CPanelOutcome::State::Running
        && !CPanelJobText::Progress(*row.m_pJob, outcome, m_language).isEmpty())
        return {};
    return {CPanelJobText::Detail(*row.m_pJob, outcome, m_language), CPortFailureText::Reason(outcome.m_portError)};
}

QString CSiteTableModel::ResultText(const Row& row) const
{
    const auto [strDetail, strReason] = DetailAndReason(row);
    const QString strResult = strDetail.isEmpty() && strReason.isEmpty() ? QString()
                                                                         : CSiteReport::DetailLine(strDetail, strReason);
    if (!row.m_lastOk.isValid())
        return strResult;
    // The cell has the time alone; FullResult gives the date with it.
    return strResult + QStringLiteral(" (")
        + Text(CInterfaceText::SiteLastSucceeded).arg(row.m_lastOk.toString(QStringLiteral("HH:mm:ss")))
        + QLatin1Char(')');
}

// The result with every line of its reason, as the tooltip and the full
// view show it.
QString CSiteTableModel::FullResult(int nRow) const
{
    const Row& row = m_rows.at(nRow);
    const auto [strDetail, strReason] = DetailAndReason(row);
    QStringList lines;
    // The detail comes before the reason, and an empty part leaves no blank line.
    for (const QString& strPart : {strDetail, strReason}) {
        if (!strPart.isEmpty())
            lines << CVisibleText::Shown(strPart);
    }
    if (row.m_lastOk.isValid())
        lines << Text(CInterfaceText::SiteLastSucceeded).arg(row.m_lastOk.toString(Qt::ISODate));
    return lines.join(QLatin1Char('\n'));
}

// Decided by the state's text, so a row's colour and its word cannot disagree: Differs,
// PortNotOpened and Failed all count.
bool CSiteTableModel::IsFailed(int nRow) const
{
    return StateText(m_rows.at(nRow)) == CInterfaceText::TextId(CInterfaceText::SiteStateFailed);
}

int CSiteTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CSiteTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CSiteTableModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    // The progress and failure roles are answered whatever the column, so a delegate or a caller
    // may ask any cell of the row.
    if (nRole == ProgressRole)
        return row.m_outcome ? row.m_outcome->m_nDone : 0;
    if (nRole == ProgressTotalRole)
        return row.m_outcome ? row.m_outcome->m_nTotal : 0;
    const bool bFailed = IsFailed(index.row());
    if (nRole == FailedRole)
        return bFailed;
    if (nRole == Qt::BackgroundRole && bFailed)
        return kFailedBackground;
    if (nRole == Qt::ForegroundRole && bFailed)
        return kFailedText;
    // The result column has a tooltip in any row with something to tell, the state column only in
    // a failed one.
    if (nRole == Qt::ToolTipRole && (index.column() == ResultColumn || (bFailed && index.column() == StateColumn))) {
        const QString strFull = FullResult(index.row());
        return strFull.isEmpty() ? QVariant() : QVariant(strFull);
    }
    if (nRole != Qt::DisplayRole)
        return {};
    const CSitePanel& panel = m_panels.at(index.row());
    switch (index.column()) {
    case PanelColumn: return panel.m_strName;
    case PortColumn: return PortText(panel);
    case ProjectColumn: return ProjectText(index.row());
    case StateColumn: return Text(StateText(row));
    case ProgressColumn: return ProgressWithWait(row);
    case ResultColumn: return ResultText(row);
    default: return {};
    }
}

QVariant CSiteTableModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole || nSection < 0 || nSection >= kColumnCount)
        return QAbstractTableModel::headerData(nSection, orientation, nRole);
    // The column texts must follow one another in the order of Column: section 3, the state, reads
    // the text three after SiteColumnPanel.
    return Text(CInterfaceText::SiteText(int(CInterfaceText::SiteColumnPanel) + nSection));
}

QString CSiteTableModel::Text(const CInterfaceText::TextId& text) const
{
    return m_language.LoadText(text);
}

void CSiteTableModel::CountWaits()
{
    for (int nRow = 0; nRow < m_rows.size(); ++nRow) {
        // Only the progress cell is redrawn, and only where a wait is being counted.
        if (m_rows.at(nRow).m_waiting.isValid())
            Q_EMIT dataChanged(index(nRow, ProgressColumn), index(nRow, ProgressColumn));
    }
}

// "line 3 of 25", and the seconds waited once the next line takes longer
// than a line's pause and reply.
QString CSiteTableModel::ProgressWithWait(const Row& row) const
{
    const QString strProgress =
        row.m_outcome ? CPanelJobText::Progress(*row.m_pJob, *row.m_outcome, m_language) : QString();
    if (!row.m_waiting.isValid())
        return strProgress;
    // Whole seconds, rounded down: 1999 ms count as 1 and stay hidden, 2000 ms are the first
    // shown, as 2.
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds(row.m_waiting.elapsed()));
    if (waited < kWaitShownAfter)
        return strProgress;
    return strProgress + QStringLiteral(" - ")
        + Text(CInterfaceText::WaitingForPanel).arg(QString::number(waited.count()));
}

void CSiteTableModel::Changed(int nRow)
{
    Q_EMIT dataChanged(index(nRow, 0), index(nRow, kColumnCount - 1));
}

void CSiteTableModel::ChangedThisFrame(int nRow)
{
    // Grown on demand, the new entries false: a report for row 4 on an empty vector makes it 5
    // long.
    if (m_changedRows.size() <= size_t(nRow))
        m_changedRows.resize(size_t(nRow) + 1);
    m_changedRows[size_t(nRow)] = true;
    // A timer already running is not restarted; otherwise steady reports would keep putting off
    // the repaint.
    if (!m_frame.isActive())
        m_frame.start();
}

// Rows removed meanwhile are passed over; a row that moved up is repainted
// once more than needed, which costs nothing.
void CSiteTableModel::TellChangedRows()
{
    std::vector<bool> changed;
    // Emptied before the views are told, so a report that comes in meanwhile is marked for the
    // next frame and not lost.
    changed.swap(m_changedRows);
    for (size_t i = 0; i < changed.size() && i < size_t(m_rows.size()); ++i) {
        if (changed[i])
            Changed(int(i));
    }
}
