#include "SiteTableModel.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "SiteReport.h"
#include "UploadPlan.h"

#include <QDir>

namespace {
// Longer than a line's pause and its reply on a healthy panel.
constexpr std::chrono::seconds kWaitShownAfter(2);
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
    m_rows.clear();
    for (const CSitePanel& panel : panels) {
        Row row;
        row.m_strPort = panel.m_strPort;
        const int nPort = CPortMap::PortNumber(panel.m_strPort);
        if (nPort > 0 && !portSummaries.value(nPort - 1).isEmpty())
            row.m_strPort += QStringLiteral(" (") + portSummaries.at(nPort - 1) + QLatin1Char(')');
        row.m_strState = Text(CInterfaceText::SiteStateWaiting);
        m_rows << row;
    }
    endResetModel();
}

void CSiteTableModel::Begin(const QList<int>& rows)
{
    for (const int nRow : rows) {
        Row& row = m_rows[nRow];
        row.m_strState = Text(CInterfaceText::SiteStateWaiting);
        row.m_nLine = 0;
        row.m_strProgress.clear();
        row.m_strResult.clear();
        Changed(nRow);
    }
}

void CSiteTableModel::ShowUpload(int nRow, const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    Row& row = m_rows[nRow];
    row.m_nLine = state.m_state == State::Failed ? state.m_last.m_nLine - 1 : state.m_last.m_nLine;
    row.m_strProgress = state.m_state == State::Running || state.IsFinished() ? ProgressText(state.m_last.m_nLine)
                                                                              : QString();
    row.m_waiting.invalidate();
    if (state.m_state == State::Running) {
        row.m_strState = Text(CInterfaceText::SiteStateRunning);
        row.m_waiting.start();
    }
    else if (state.m_state == State::Stopped || state.m_state == State::Waiting)
        row.m_strState = Text(CInterfaceText::SiteStateStopped);
    else
        row.m_strState = Text(CInterfaceText::SiteStateDone);
    row.m_strResult = state.IsFinished() || state.m_state == State::Waiting
        ? CSiteReport::DetailLine(CSiteReport::UploadDetail(state), CPortFailureText::Reason(state.m_openError))
        : QString();
    if (state.IsAcknowledged())
        row.m_lastOk = QDateTime::currentDateTime();
    Changed(nRow);
}

void CSiteTableModel::ShowCheck(int nRow, const CSitePanelCheck& state)
{
    Row& row = m_rows[nRow];
    row.m_strState = Text(state.m_state == CSitePanelCheck::State::Waiting ? CInterfaceText::SiteStateStopped
                                                                           : CInterfaceText::SiteStateDone);
    row.m_strResult =
        CSiteReport::DetailLine(CSiteReport::CheckDetail(state), CPortFailureText::Reason(state.m_openError));
    if (state.IsAnswered())
        row.m_lastOk = QDateTime::currentDateTime();
    Changed(nRow);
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
    if (nRole == Qt::ToolTipRole && index.column() == ResultColumn && row.m_lastOk.isValid())
        return Text(CInterfaceText::SiteLastSucceeded).arg(row.m_lastOk.toString(Qt::ISODate));
    if (nRole != Qt::DisplayRole)
        return {};
    const CSitePanel& panel = m_panels.at(index.row());
    switch (index.column()) {
    case PanelColumn: return panel.m_strName;
    case PortColumn: return row.m_strPort;
    case ProjectColumn: return QDir::toNativeSeparators(panel.m_strProject);
    case StateColumn: return row.m_strState;
    case ProgressColumn: return ProgressWithWait(row);
    case ResultColumn:
        if (row.m_lastOk.isValid())
            return row.m_strResult + QStringLiteral(" (")
                + Text(CInterfaceText::SiteLastSucceeded).arg(row.m_lastOk.toString(QStringLiteral("HH:mm:ss")))
                + QLatin1Char(')');
        return row.m_strResult;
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
    if (!row.m_waiting.isValid())
        return row.m_strProgress;
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds(row.m_waiting.elapsed()));
    if (waited < kWaitShownAfter)
        return row.m_strProgress;
    return row.m_strProgress + QStringLiteral(" - ")
        + Text(CInterfaceText::WaitingForPanel).arg(QString::number(waited.count()));
}

void CSiteTableModel::Changed(int nRow)
{
    Q_EMIT dataChanged(index(nRow, 0), index(nRow, kColumnCount - 1));
}
