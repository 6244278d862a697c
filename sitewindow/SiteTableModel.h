#pragma once

#include "InterfaceText.h"
#include "SiteCheck.h"
#include "SiteFile.h"
#include "SiteUpload.h"
#include "SiteVerify.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QElapsedTimer>

#include <array>
#include <optional>
#include <utility>

class CLanguageState;

// The site window's rows, one a panel: what the site file says of it and
// where its last upload or check stands.
class CSiteTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PanelColumn, PortColumn, ProjectColumn, StateColumn, ProgressColumn, ResultColumn, kColumnCount };
    // The lines done, for the progress column.
    static constexpr int ProgressRole = Qt::UserRole;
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
    // The rows of a run that begins, back to waiting.
    void Begin(const QList<int>& rows);
    void ShowUpload(int nRow, const CSitePanelUpload& state);
    void ShowCheck(int nRow, const CSitePanelCheck& state);
    void ShowVerify(int nRow, const CSitePanelVerify& state);
    // The headers and rows again, after a language switch.
    void Relabel();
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
    // No "line n of 25" shown yet.
    static constexpr int kNoProgress = -1;

    struct Row
    {
        CInterfaceText::TextId m_nState = CInterfaceText::SiteStateWaiting;
        bool m_bProjectChanged = false;
        int m_nLine = 0;
        int m_nProgressLine = kNoProgress;
        // The outcome the result column shows, in the language of the moment.
        std::optional<CSitePanelUpload> m_upload;
        std::optional<CSitePanelCheck> m_check;
        std::optional<CSitePanelVerify> m_verify;
        QDateTime m_lastOk;
        // Since the row's last change, while its panel runs.
        QElapsedTimer m_waiting;
    };

    QString Text(const CInterfaceText::TextId& text) const;
    Row NewRow() const;
    QString PortText(const CSitePanel& panel) const;
    std::pair<QString, QString> DetailAndReason(const Row& row) const;
    QString ResultText(const Row& row) const;
    QString ProjectText(int nRow) const;
    QString ProgressText(int nLine) const;
    QString ProgressWithWait(const Row& row) const;
    void Changed(int nRow);

    const CLanguageState& m_language;
    QList<CSitePanel> m_panels;
    QList<Row> m_rows;
    QStringList m_portSummaries;
};
