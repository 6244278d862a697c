#pragma once

#include "ProjectReport.h"
#include "SiteDraft.h"
#include "SiteJob.h"
#include "SiteReport.h"
#include "SiteTableModel.h"

#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class CSession;
class CSiteEditor;
class QHBoxLayout;
class QPushButton;
class QTableView;

// A site's panels side by side: Upload All (Ctrl+U), Check All (Ctrl+K),
// Verify All (Ctrl+Shift+V) and Stop (Escape), on the selected rows when rows
// are selected. The runs are the command line's panel jobs (CSiteJob); the
// window goes on answering meanwhile.
class CSiteWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUploadButton = QStringLiteral("UploadAll");
    static inline const QString kCheckButton = QStringLiteral("CheckAll");
    static inline const QString kVerifyButton = QStringLiteral("VerifyAll");
    static inline const QString kStopButton = QStringLiteral("Stop");
    static inline const QString kSaveResultsButton = QStringLiteral("SaveResults");
    static inline const QString kExportReportButton = QStringLiteral("ExportReport");
    static inline const QString kAddPanelButton = QStringLiteral("AddPanel");
    static inline const QString kEditPanelButton = QStringLiteral("EditPanel");
    static inline const QString kRemovePanelButton = QStringLiteral("RemovePanel");
    static inline const QString kSaveSiteButton = QStringLiteral("SaveSite");
    static inline const QString kSaveSiteAsButton = QStringLiteral("SaveSiteAs");

    // A window of its own for the site file, deleted when closed; nothing,
    // having said why, when the file cannot be used.
    static CSiteWindow* OpenSite(CSession& session, const QString& strPath);
    // A window of its own for a site with no panel and no file yet.
    static CSiteWindow* NewSite(CSession& session);

    CSiteWindow(CSession& session, CSiteDraft draft);
    // A run still going ends in the background, owned by the session.
    ~CSiteWindow() override;

    const CSiteTableModel& Model() const { return m_model; }
    bool IsRunning() const { return m_pJob && m_pJob->IsRunning(); }
    // The last run's rows, as delva-cli site reports them.
    const CSiteReport& LastReport() const { return m_report; }

    void UploadAll();
    void CheckAll();
    // Each chosen panel's commands read back and set against its project.
    void VerifyAll();
    void Stop();
    // The last run as JSON (delva-cli site --json's format) or, for a name
    // ending in .csv, as CSV.
    void SaveResults();
    // A printable PDF of the site: the panels with the last run's results,
    // then each project the panels use, in the window's language.
    void ExportReport();

    // Editing the site: Add Panel... (Insert), Edit Panel... (F2, on the
    // current row), Remove Panel (Delete, the selected rows), Save Site
    // (Ctrl+S) and Save Site As... (Ctrl+Shift+S).
    void AddPanel();
    void EditPanel();
    void RemovePanels();
    void SaveSite();
    void SaveSiteAs();
    const CSiteDraft& Draft() const;
    // Before the window goes: unsaved edits are saved or discarded as the
    // user answers. False when the user cancels.
    bool MayClose();

Q_SIGNALS:
    void RunFinished();
    // A row was double-clicked: its panel's project is to be opened.
    void PanelChosen(const CSitePanel& panel);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    QPushButton* AddButton(const QString& strName, const CInterfaceText::TextId& text,
                           const QKeySequence& shortcut, void (CSiteWindow::*pfnCommand)());
    QList<int> ChosenRows() const;
    // The result of the row's panel in full (Enter or a double click on it).
    void ShowFullResult(int nRow);
    QList<CSitePanel> PanelsOf(const QList<int>& rows) const;
    std::optional<CProjectReport::Source> ReportSource(const QString& strProject) const;
    CExchangeContext RunContext() const;
    // The job done to the chosen rows' panels.
    void Run(std::shared_ptr<const CPanelJob> pJob);
    // The chosen rows' panels, and their projects where the job needs them,
    // every one read and checked before any port is opened; nothing, with
    // the fault shown, when one cannot be used.
    std::unique_ptr<CSiteProjects> LoadPanels(const QList<int>& rows, const CPanelJob& job);
    void Begin(const QList<int>& rows, std::shared_ptr<const CPanelJob> pJob);
    void End();
    static CSiteWindow* Show(CSiteWindow* pWindow);

    // The editing part: its buttons, the caption that names the file, the
    // texts of the language of the moment, what the ports are, and the
    // projects on disk.
    QHBoxLayout* AddEditButtons();
    // The site file's name, or that the site is new.
    QString ShownSiteFile() const;
    void ShowCaption();
    void Retranslate();
    void ShowPortSummaries();
    // While the traffic view records, a run's ports are traced: a port row
    // a panel, then every event of each panel's port under its port.
    void TraceRunIfRecording();
    void RecordTraffic(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note);

    CSession& m_session;
    CSiteTableModel m_model;
    // Owned by the session (CSession::m_runs), so that it can outlive the
    // window; given up when the window goes.
    QPointer<CSiteJob> m_pJob;
    QTimer m_waitCounter;
    QTableView* m_pTable = nullptr;
    QPushButton* m_pUpload = nullptr;
    QPushButton* m_pCheck = nullptr;
    QPushButton* m_pVerify = nullptr;
    QPushButton* m_pStop = nullptr;
    QPushButton* m_pSaveResults = nullptr;
    QPushButton* m_pExportReport = nullptr;
    // Add, Edit and Remove Panel, Save Site and Save Site As, greyed while a
    // run goes on.
    QList<QPushButton*> m_editButtons;
    // The rows of the run that goes on (or went last), in the runner's order.
    QList<int> m_runRows;
    CSiteReport m_report;
    CSiteEditor* m_pEditor = nullptr;
    // Each button, the text it shows and the shortcut its tooltip names.
    struct ButtonText
    {
        QPushButton* pButton;
        CInterfaceText::TextId text;
        QKeySequence shortcut;
    };
    QList<ButtonText> m_buttonTexts;
};
