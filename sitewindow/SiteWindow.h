#pragma once

#include "ProjectReport.h"
#include "SiteJob.h"
#include "SiteReport.h"
#include "SiteTableModel.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class CSession;
class QPushButton;
class QTableView;

// A site's panels side by side: Upload All (Ctrl+U), Check All (Ctrl+K) and
// Stop (Escape), on the selected rows when rows are selected. The runs are
// the command line's (CSiteJob); the window goes on answering meanwhile.
class CSiteWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUploadButton = QStringLiteral("UploadAll");
    static inline const QString kCheckButton = QStringLiteral("CheckAll");
    static inline const QString kStopButton = QStringLiteral("Stop");
    static inline const QString kSaveResultsButton = QStringLiteral("SaveResults");
    static inline const QString kExportReportButton = QStringLiteral("ExportReport");

    // A window of its own for the site file, deleted when closed; nothing,
    // having said why, when the file cannot be used.
    static CSiteWindow* OpenSite(CSession& session, const QString& strPath);

    CSiteWindow(CSession& session, const QString& strPath, const QList<CSitePanel>& panels);

    const CSiteTableModel& Model() const { return m_model; }
    bool IsRunning() const { return m_job.IsRunning(); }
    // The last run's rows, as delva-cli site reports them.
    const CSiteReport& LastReport() const { return m_report; }

    void UploadAll();
    void CheckAll();
    void Stop();
    // The last run as JSON (delva-cli site --json's format) or, for a name
    // ending in .csv, as CSV.
    void SaveResults();
    // A printable PDF of the site: the panels with the last run's results,
    // then each project the panels use, in the window's language.
    void ExportReport();

Q_SIGNALS:
    void RunFinished();
    // A row was double-clicked: its panel's project is to be opened.
    void PanelChosen(const CSitePanel& panel);

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QPushButton* AddButton(const QString& strName, int nText, const QKeySequence& shortcut,
                           void (CSiteWindow::*pfnCommand)());
    QList<int> ChosenRows() const;
    QList<CSitePanel> PanelsOf(const QList<int>& rows) const;
    std::optional<CProjectReport::Source> ReportSource(const QString& strProject) const;
    void Begin(const QList<int>& rows);
    void End();

    CSession& m_session;
    CSiteTableModel m_model;
    // The site file, as given.
    QString m_strPath;
    CSiteJob m_job;
    QTimer m_waitCounter;
    QTableView* m_pTable = nullptr;
    QPushButton* m_pUpload = nullptr;
    QPushButton* m_pCheck = nullptr;
    QPushButton* m_pStop = nullptr;
    QPushButton* m_pSaveResults = nullptr;
    QPushButton* m_pExportReport = nullptr;
    // The rows of the run that goes on (or went last), in the runner's order.
    QList<int> m_runRows;
    bool m_bUploading = false;
    CSiteReport m_report;
};
