#pragma once

#include "SiteCheck.h"
#include "SiteFile.h"
#include "SiteUpload.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QElapsedTimer>

#include <array>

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

    explicit CSiteTableModel(const CLanguageState& language, QObject* pParent = nullptr);

    // portSummaries: what COM1..COM5 are, as the Com items show it.
    void SetPanels(const QList<CSitePanel>& panels, const QStringList& portSummaries);
    const QList<CSitePanel>& Panels() const { return m_panels; }
    // The rows of a run that begins, back to waiting.
    void Begin(const QList<int>& rows);
    void ShowUpload(int nRow, const CSitePanelUpload& state);
    void ShowCheck(int nRow, const CSitePanelCheck& state);
    // Redraws the progress of the running rows, whose wait for their panel
    // counts up.
    void CountWaits();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

private:
    struct Row
    {
        QString m_strPort;
        QString m_strState;
        int m_nLine = 0;
        QString m_strProgress;
        QString m_strResult;
        QDateTime m_lastOk;
        // Since the row's last change, while its panel runs.
        QElapsedTimer m_waiting;
    };

    QString Text(int nOffset) const;
    QString ProgressText(int nLine) const;
    QString ProgressWithWait(const Row& row) const;
    void Changed(int nRow);

    const CLanguageState& m_language;
    QList<CSitePanel> m_panels;
    QList<Row> m_rows;
};
