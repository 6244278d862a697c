#include "SiteTableModel.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "SiteReport.h"
#include "UploadPlan.h"
#include "VisibleText.h"

#include <QColor>
#include <QDir>

namespace {
// Longer than a line's pause and its reply on a healthy panel.
constexpr std::chrono::seconds kWaitShownAfter(2);
// A failed row stands out from the others at a glance.
const QColor kFailedBackground(255, 224, 224);
const QColor kFailedText(150, 0, 0);
} // namespace

CSiteTableModel::CSiteTableModel(const CLanguageState& language, QObject* pParent)
    : QAbstractTableModel(pParent)
    , m_language(language)
{
}

void CSiteTableModel::SetPanels(const QList<CSitePanel>& panels, const QStringList& portSummaries)
{
    beginResetModel();
    m_panels = panels;
    m_portSummaries = portSummaries;
    m_rows.clear();
    for (qsizetype i = 0; i < panels.size(); ++i)
        m_rows << NewRow();
    endResetModel();
}

void CSiteTableModel::ResetPanels(const QList<CSitePanel>& panels)
{
    SetPanels(panels, m_portSummaries);
}

CSiteTableModel::Row CSiteTableModel::NewRow() const
{
    return Row();
}

void CSiteTableModel::SetPortSummaries(const QStringList& portSummaries)
{
    m_portSummaries = portSummaries;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, PortColumn), index(int(m_rows.size()) - 1, PortColumn));
}

void CSiteTableModel::AddPanel(const CSitePanel& panel)
{
    const int nRow = int(m_rows.size());
    beginInsertRows({}, nRow, nRow);
    m_panels << panel;
    m_rows << NewRow();
    endInsertRows();
}

// A row's state and result were those of the panel on its old port or
// project; a renamed panel keeps them.
void CSiteTableModel::ReplacePanel(int nRow, const CSitePanel& panel)
{
    const CSitePanel& before = m_panels.at(nRow);
    if (panel.m_strPortToOpen != before.m_strPortToOpen || panel.m_strProject != before.m_strProject)
        m_rows[nRow] = NewRow();
    m_panels[nRow] = panel;
    Changed(nRow);
}

void CSiteTableModel::RemovePanel(int nRow)
{
    beginRemoveRows({}, nRow, nRow);
    m_panels.removeAt(nRow);
    m_rows.removeAt(nRow);
    endRemoveRows();
}

void CSiteTableModel::UpdatePanels(const QList<CSitePanel>& panels)
{
    m_panels = panels;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kColumnCount - 1));
}

void CSiteTableModel::MarkProjectChanged(const QString& strProject)
{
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

void CSiteTableModel::Begin(const QList<int>& rows)
{
    for (const int nRow : rows) {
        Row& row = m_rows[nRow];
        row.m_nState = CInterfaceText::SiteStateWaiting;
        row.m_nLine = 0;
        row.m_nProgressLine = kNoProgress;
        row.m_upload.reset();
        row.m_check.reset();
        row.m_verify.reset();
        Changed(nRow);
    }
}

void CSiteTableModel::ShowUpload(int nRow, const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    Row& row = m_rows[nRow];
    // The panel is given the project as it is now.
    row.m_bProjectChanged = false;
    row.m_nLine = state.m_state == State::Failed ? state.m_last.m_nLine - 1 : state.m_last.m_nLine;
    row.m_nProgressLine = state.m_state == State::Running || state.IsFinished() ? state.m_last.m_nLine : kNoProgress;
    row.m_waiting.invalidate();
    if (state.m_state == State::Running) {
        row.m_nState = CInterfaceText::SiteStateRunning;
        row.m_waiting.start();
    }
    else if (state.m_state == State::Stopped || state.m_state == State::Waiting)
        row.m_nState = CInterfaceText::SiteStateStopped;
    else
        row.m_nState = state.IsAcknowledged() ? int(CInterfaceText::SiteStateDone) : int(CInterfaceText::SiteStateFailed);
    row.m_upload.reset();
    if (state.IsFinished() || state.m_state == State::Waiting)
        row.m_upload = state;
    if (state.IsAcknowledged())
        row.m_lastOk = QDateTime::currentDateTime();
    Changed(nRow);
}

void CSiteTableModel::ShowCheck(int nRow, const CSitePanelCheck& state)
{
    Row& row = m_rows[nRow];
    if (state.m_state == CSitePanelCheck::State::Waiting)
        row.m_nState = CInterfaceText::SiteStateStopped;
    else
        row.m_nState = state.IsAnswered() ? int(CInterfaceText::SiteStateDone) : int(CInterfaceText::SiteStateFailed);
    row.m_check = state;
    if (state.IsAnswered())
        row.m_lastOk = QDateTime::currentDateTime();
    Changed(nRow);
}

// The bar counts the commands asked; the result says how many match so far.
void CSiteTableModel::ShowVerify(int nRow, const CSitePanelVerify& state)
{
    using State = CSitePanelVerify::State;
    Row& row = m_rows[nRow];
    row.m_nLine = int(state.m_result.m_rows.size());
    row.m_nProgressLine = kNoProgress;
    row.m_waiting.invalidate();
    if (state.m_state == State::Running) {
        row.m_nState = CInterfaceText::SiteStateRunning;
        row.m_waiting.start();
    }
    else if (state.m_state == State::Stopped || state.m_state == State::Waiting)
        row.m_nState = CInterfaceText::SiteStateStopped;
    else
        row.m_nState = state.AllMatch() ? int(CInterfaceText::SiteStateDone) : int(CInterfaceText::SiteStateFailed);
    row.m_verify = state;
    if (state.AllMatch())
        row.m_lastOk = QDateTime::currentDateTime();
    Changed(nRow);
}

void CSiteTableModel::Relabel()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kColumnCount - 1));
}

// Made at each showing, so it speaks the language of the moment.
std::pair<QString, QString> CSiteTableModel::DetailAndReason(const Row& row) const
{
    if (row.m_upload)
        return {CSiteReport::UploadDetail(*row.m_upload, m_language), CPortFailureText::Reason(row.m_upload->m_openError)};
    if (row.m_check)
        return {CSiteReport::CheckDetail(*row.m_check, m_language), CPortFailureText::Reason(row.m_check->m_openError)};
    if (row.m_verify)
        return {CSiteReport::VerifyDetail(*row.m_verify, m_language), CPortFailureText::Reason(row.m_verify->m_openError)};
    return {};
}

QString CSiteTableModel::ResultText(const Row& row) const
{
    const auto [strDetail, strReason] = DetailAndReason(row);
    const QString strResult = strDetail.isEmpty() && strReason.isEmpty() ? QString()
                                                                         : CSiteReport::DetailLine(strDetail, strReason);
    if (!row.m_lastOk.isValid())
        return strResult;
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
    for (const QString& strPart : {strDetail, strReason}) {
        if (!strPart.isEmpty())
            lines << CVisibleText::Shown(strPart);
    }
    if (row.m_lastOk.isValid())
        lines << Text(CInterfaceText::SiteLastSucceeded).arg(row.m_lastOk.toString(Qt::ISODate));
    return lines.join(QLatin1Char('\n'));
}

bool CSiteTableModel::IsFailed(int nRow) const
{
    return m_rows.at(nRow).m_nState == CInterfaceText::SiteStateFailed;
}

int CSiteTableModel::rowCount(const QModelIndex& parent) const
{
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
    if (nRole == ProgressRole)
        return row.m_nLine;
    const bool bFailed = IsFailed(index.row());
    if (nRole == FailedRole)
        return bFailed;
    if (nRole == Qt::BackgroundRole && bFailed)
        return kFailedBackground;
    if (nRole == Qt::ForegroundRole && bFailed)
        return kFailedText;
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
    case StateColumn: return Text(row.m_nState);
    case ProgressColumn: return ProgressWithWait(row);
    case ResultColumn: return ResultText(row);
    default: return {};
    }
}

QVariant CSiteTableModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole || nSection < 0 || nSection >= kColumnCount)
        return QAbstractTableModel::headerData(nSection, orientation, nRole);
    return Text(CInterfaceText::SiteColumnPanel + nSection);
}

QString CSiteTableModel::Text(int nOffset) const
{
    return m_language.LoadText(nOffset);
}

QString CSiteTableModel::ProgressText(int nLine) const
{
    return Text(CInterfaceText::UploadLineOf)
        .arg(QString::number(nLine), QString::number(CUploadPlan::kStepCount));
}

void CSiteTableModel::CountWaits()
{
    for (int nRow = 0; nRow < m_rows.size(); ++nRow) {
        if (m_rows.at(nRow).m_waiting.isValid())
            Q_EMIT dataChanged(index(nRow, ProgressColumn), index(nRow, ProgressColumn));
    }
}

// "line 3 of 25", and the seconds waited once the next line takes longer
// than a line's pause and reply.
QString CSiteTableModel::ProgressWithWait(const Row& row) const
{
    const QString strProgress = row.m_nProgressLine == kNoProgress ? QString() : ProgressText(row.m_nProgressLine);
    if (!row.m_waiting.isValid())
        return strProgress;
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
