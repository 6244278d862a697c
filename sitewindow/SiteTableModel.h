#pragma once

#include "InterfaceText.h"
#include "PanelJob.h"
#include "SiteFile.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CLanguageState;

// The site window's rows, one a panel: what the site file says of it and
// where its last run (an upload, a check, a verification) stands, worded
// here from the panel's outcome and its job in the language of the moment.
class CSiteTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PanelColumn, PortColumn, ProjectColumn, StateColumn, ProgressColumn, ResultColumn, kColumnCount };
    // The lines done, for the progress column, and of how many.
    static constexpr int ProgressRole = Qt::UserRole;
    static constexpr int ProgressTotalRole = Qt::UserRole + 2;
    // Whether the row's panel failed (bool), in any column; such a row is
    // coloured and its result's tooltip gives the whole reason.
    static constexpr int FailedRole = Qt::UserRole + 1;

    explicit CSiteTableModel(const CLanguageState& language, QObject* pParent = nullptr);

    // portSummaries: what COM1..COM5 are, as the Com items show it.
    void SetPanels(const QList<CSitePanel>& panels, const QStringList& portSummaries);
    // Other panels (the site file read again), with nothing run yet.
    void ResetPanels(const QList<CSitePanel>& panels);
    const QList<CSitePanel>& Panels() const { return m_panels; }
    // What COM1..COM5 are now, as the Com items show it.
    void SetPortSummaries(const QStringList& portSummaries);
    // The site edited: a row added with nothing run yet, a row's panel
    // changed (its state stays), a row removed.
    void AddPanel(const CSitePanel& panel);
    void ReplacePanel(int nRow, const CSitePanel& panel);
    void RemovePanel(int nRow);
    // The same panels as written to the site file (their lines there).
    void UpdatePanels(const QList<CSitePanel>& panels);
    // The rows whose project is strProject say it changed on disk, until
    // their next upload.
    void MarkProjectChanged(const QString& strProject);
    // The rows of a run of pJob that begins, back to waiting.
    void Begin(const QList<int>& rows, std::shared_ptr<const CPanelJob> pJob);
    // A panel of the run has changed.
    void Show(int nRow, const CPanelOutcome& outcome);
    // The headers and rows again, after a language switch.
    void Retranslate();
    // Redraws the progress of the running rows, whose wait for their panel
    // counts up.
    void CountWaits();
    // The row's result with every line of its reason and when it last
    // succeeded; empty before its first run.
    QString FullResult(int nRow) const;
    bool IsFailed(int nRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

private:
    struct Row
    {
        bool m_bProjectChanged = false;
        // The job of the row's last run, and where its panel stands; nothing
        // before the panel's first report.
        std::shared_ptr<const CPanelJob> m_pJob;
        std::optional<CPanelOutcome> m_outcome;
        QDateTime m_lastOk;
        // Since the row's last change, while its panel runs.
        QElapsedTimer m_waiting;
    };

    QString Text(const CInterfaceText::TextId& text) const;
    CInterfaceText::TextId StateText(const Row& row) const;
    QString PortText(const CSitePanel& panel) const;
    std::pair<QString, QString> DetailAndReason(const Row& row) const;
    QString ResultText(const Row& row) const;
    QString ProjectText(int nRow) const;
    QString ProgressWithWait(const Row& row) const;
    void Changed(int nRow);
    // A panel's progress is told to the views at most once a frame a row:
    // hundreds of panels report far more often than the screen can show.
    void ChangedThisFrame(int nRow);
    void TellChangedRows();

    const CLanguageState& m_language;
    QList<CSitePanel> m_panels;
    QList<Row> m_rows;
    QStringList m_portSummaries;
    QTimer m_frame;
    std::vector<bool> m_changedRows;
};
