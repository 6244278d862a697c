#pragma once

#include "SiteJob.h"
#include "SiteReport.h"
#include "SiteTableModel.h"

#include <QTimer>
#include <QWidget>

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
    void Begin(const QList<int>& rows);
    void End();
    // While the traffic view records, a run's ports are traced: a port row
    // a panel, then every event of each panel's port under its port.
    void TraceRunIfRecording();
    void RecordTraffic(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note);

    CSession& m_session;
    CSiteTableModel m_model;
    CSiteJob m_job;
    QTimer m_waitCounter;
    QTableView* m_pTable = nullptr;
    QPushButton* m_pUpload = nullptr;
    QPushButton* m_pCheck = nullptr;
    QPushButton* m_pStop = nullptr;
    QPushButton* m_pSaveResults = nullptr;
    // The rows of the run that goes on (or went last), in the runner's order.
    QList<int> m_runRows;
    bool m_bUploading = false;
    CSiteReport m_report;
};
