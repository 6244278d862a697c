/*
 * Shows a site's panels in a table and runs one job at a time over them: an upload, a check or a
 * verification. Run loads the project files, Begin readies the table and greys the buttons, and
 * the job is started; its Progress signals go to the model and its Finished signal to End, which
 * makes the report and gives the buttons back. m_runRows ties a run's panel numbers to table rows
 * and must hold still until End. Edits, saving and the question before closing are passed to the
 * editor, which keeps the draft.
 */
#include "SiteWindow.h"

#include "FileSave.h"
#include "InputGate.h"
#include "Interaction.h"
#include "ProgressDelegate.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ReportDocument.h"
#include "ReportOptions.h"
#include "SaveFailureNotice.h"
#include "Session.h"
#include "ShownChildrenAccessible.h"
#include "SiteCheck.h"
#include "SiteEditor.h"
#include "SiteText.h"
#include "SiteUpload.h"
#include "SiteVerify.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr QSize kInitialSize(1100, 300);
constexpr int kStateWidth = 80;
constexpr int kProgressWidth = 300;
// The waits are shown in whole seconds, so a finer step would redraw the same text.
constexpr std::chrono::seconds kWaitCountStep(1);
const CInteraction::FileRequest kResultsRequest{QStringLiteral("JSON (*.json);;CSV (*.csv)"), QStringLiteral("json"),
                                                QStringLiteral("results.json")};
const CInteraction::FileRequest kReportRequest{QStringLiteral("*.pdf (*.pdf)"), QStringLiteral("pdf"),
                                               QStringLiteral("site-report.pdf")};

} // namespace

// Returns null when the file cannot be used, after the reason has been shown; the caller need not
// tell the user again.
CSiteWindow* CSiteWindow::OpenSite(CSession& session, const QString& strPath)
{
    CSiteFileError error;
    CSiteDraft draft;
    if (!draft.Open(strPath, error)) {
        CInteraction::Current().ShowMessage(session.LoadText(CInterfaceText::SiteFileUnusable) + QLatin1Char('\n')
                                            + CSiteText::FileError(error, session) + QLatin1Char('\n')
                                            + QDir::toNativeSeparators(strPath));
        return nullptr;
    }
    return Show(new CSiteWindow(session, std::move(draft)));
}

CSiteWindow* CSiteWindow::NewSite(CSession& session)
{
    return Show(new CSiteWindow(session, CSiteDraft()));
}

// The window has no parent and deletes itself when closed, so callers must not delete it or count
// on the pointer after that. The quit connection has the window as its context and goes with it,
// so a window closed earlier is not deleted twice.
CSiteWindow* CSiteWindow::Show(CSiteWindow* pWindow)
{
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Quitting from the panel window closes this window too; its run, if
    // one goes on, is abandoned and ends in the background.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, pWindow,
                     [pWindow] { delete pWindow; });
    pWindow->show();
    return pWindow;
}

CSiteWindow::CSiteWindow(CSession& session, CSiteDraft draft)
    : QWidget(nullptr, Qt::Window)
    , m_session(session)
    , m_model(session)
    , m_pJob(new CSiteJob(&session.m_runs))
{
    // A reader meets the window as one, and none of the widgets it hides.
    CShownChildrenAccessible::InstallForWindows(staticMetaObject);
    // Read from the draft before it is moved into the editor on the next line. The summaries start
    // empty and are filled in just after.
    m_model.SetPanels(draft.Panels(), {});
    m_pEditor = new CSiteEditor(session, std::move(draft), m_model, [this] { return IsRunning(); }, this);
    ShowPortSummaries();

    m_pTable = new QTableView(this);
    m_pTable->setModel(&m_model);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setItemDelegateForColumn(CSiteTableModel::ProgressColumn, new CProgressDelegate(m_pTable));
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    // The arrows move between cells; Tab goes on to the buttons.
    m_pTable->setTabKeyNavigation(false);
    m_pTable->resizeColumnsToContents();
    // Set after resizeColumnsToContents, which would overwrite them: both columns are sized before
    // any run, when their cells are still short.
    m_pTable->horizontalHeader()->resizeSection(CSiteTableModel::StateColumn, kStateWidth);
    m_pTable->horizontalHeader()->resizeSection(CSiteTableModel::ProgressColumn, kProgressWidth);

    auto* pButtons = new QHBoxLayout;
    // AddButton leaves the buttons without text; Retranslate, at the end of the constructor, words
    // them.
    m_pUpload = AddButton(kUploadButton, CInterfaceText::SiteUploadAll, QKeySequence(Qt::CTRL | Qt::Key_U),
                          &CSiteWindow::UploadAll);
    m_pCheck = AddButton(kCheckButton, CInterfaceText::SiteCheckAll, QKeySequence(Qt::CTRL | Qt::Key_K),
                         &CSiteWindow::CheckAll);
    m_pVerify = AddButton(kVerifyButton, CInterfaceText::VerifyAllItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                          &CSiteWindow::VerifyAll);
    m_pStop = AddButton(kStopButton, CInterfaceText::SiteStop, QKeySequence(Qt::Key_Escape), &CSiteWindow::Stop);
    m_pStop->setEnabled(false);
    // The panel window's exchange shuts the input gate; this window's Stop
    // stays within reach all the same.
    CInputGate::LetThrough(*m_pStop);
    m_pSaveResults = AddButton(kSaveResultsButton, CInterfaceText::SiteSaveResults, QKeySequence(Qt::CTRL | Qt::Key_R),
                               &CSiteWindow::SaveResults);
    // There is nothing to save until a first run has ended. The report needs no run, so its button
    // starts enabled.
    m_pSaveResults->setEnabled(false);
    m_pExportReport = AddButton(kExportReportButton, CInterfaceText::SiteExportReport,
                                QKeySequence(Qt::CTRL | Qt::Key_P), &CSiteWindow::ExportReport);
    for (QPushButton* pButton : {m_pUpload, m_pCheck, m_pVerify, m_pStop, m_pSaveResults, m_pExportReport})
        pButtons->addWidget(pButton);
    pButtons->addStretch();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addLayout(AddEditButtons());
    pLayout->addWidget(m_pTable);
    resize(kInitialSize);

    // The job numbers the panels of its run from 0, not the table's rows: with rows 2 and 5
    // chosen, its panel 1 is row 5.
    connect(m_pJob, &CSiteJob::Progress, this,
            [this](int nPanel, const CPanelOutcome& outcome) { m_model.Show(m_runRows.at(nPanel), outcome); });
    connect(m_pJob, &CSiteJob::Finished, this, &CSiteWindow::End);
    connect(m_pJob, &CSiteJob::Traced, this, &CSiteWindow::RecordTraffic);
    m_waitCounter.setInterval(kWaitCountStep);
    connect(&m_waitCounter, &QTimer::timeout, &m_model, &CSiteTableModel::CountWaits);
    // The result column opens the whole reason; a double click anywhere else hands the panel to
    // whoever listens to PanelChosen.
    connect(m_pTable, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == CSiteTableModel::ResultColumn)
            ShowFullResult(index.row());
        else
            Q_EMIT PanelChosen(m_model.Panels().at(index.row()));
    });
    // Return and the keypad's Enter are different keys to Qt. The shortcuts work only while the
    // table itself has the focus, so they take no key from the buttons, and outside the result
    // column they do nothing.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* pShortcut = new QShortcut(QKeySequence(key), m_pTable, nullptr, nullptr, Qt::WidgetShortcut);
        connect(pShortcut, &QShortcut::activated, this, [this] {
            const QModelIndex current = m_pTable->currentIndex();
            if (current.isValid() && current.column() == CSiteTableModel::ResultColumn)
                ShowFullResult(current.row());
        });
    }
    connect(m_pEditor, &CSiteEditor::Changed, this, &CSiteWindow::ShowCaption);
    session.WatchPortsProbed(this, [this] { ShowPortSummaries(); });
    // Comes last because it needs the buttons, the table and the editor to exist.
    Retranslate();
}

// The job was made on the session's m_runs and not on the window, so it is given up through
// Release and not deleted here.
CSiteWindow::~CSiteWindow()
{
    if (m_pJob)
        m_pJob->Release();
}

// The shortcut is an object of its own and not the button's, so it still fires while the button is
// greyed. That is why Run, SaveResults, ExportReport and the two saves test IsRunning themselves;
// a new command that must not work during a run needs the same test.
QPushButton* CSiteWindow::AddButton(const QString& strName, const CInterfaceText::TextId& text,
                                    const QKeySequence& shortcut, void (CSiteWindow::*pfnCommand)())
{
    auto* pButton = new QPushButton(this);
    m_buttonTexts.append({pButton, text, shortcut});
    pButton->setObjectName(strName);
    connect(pButton, &QPushButton::clicked, this, pfnCommand);
    auto* pShortcut = new QShortcut(shortcut, this);
    connect(pShortcut, &QShortcut::activated, this, pfnCommand);
    return pButton;
}

// Loads the projects of the whole run before any panel is begun, so a faulty file calls the run
// off with the table unchanged. Null means that the user has already been told why.
std::unique_ptr<CSiteProjects> CSiteWindow::LoadPanels(const QList<int>& rows, const CPanelJob& job)
{
    auto pPanels = std::make_unique<CSiteProjects>();
    if (const std::optional<CSiteProjects::Fault> fault =
            pPanels->Load(PanelsOf(rows), job, CFileOpen::Accept::RegularFileOnly)) {
        CInteraction::Current().ShowMessage(CSiteText::ProjectFault(*fault, m_session));
        return nullptr;
    }
    return pPanels;
}

// Despite the name, this and the two commands below take the selected rows when there are any, and
// the whole site only when there are none.
void CSiteWindow::UploadAll()
{
    Run(std::make_shared<CSiteUpload>());
}

void CSiteWindow::CheckAll()
{
    Run(std::make_shared<CSiteCheck>());
}

void CSiteWindow::VerifyAll()
{
    Run(std::make_shared<CSiteVerify>());
}

void CSiteWindow::Run(std::shared_ptr<const CPanelJob> pJob)
{
    if (IsRunning())
        return;
    const QList<int> rows = ChosenRows();
    std::unique_ptr<CSiteProjects> pPanels = LoadPanels(rows, *pJob);
    if (!pPanels)
        return;
    // Must come before Start: the first Progress signal already needs m_runRows and the job in the
    // model's rows. pJob is copied here because the next line moves it away.
    Begin(rows, pJob);
    m_pJob->Start(std::move(pJob), std::move(pPanels), RunContext());
}

// Only asks the job to stop. The buttons and the table change when the job's Finished signal
// reaches End.
void CSiteWindow::Stop()
{
    if (m_pJob)
        m_pJob->Stop();
}

// A port another of this program's runs finds held names this window's site.
CExchangeContext CSiteWindow::RunContext() const
{
    CExchangeContext context;
    context.SetHolder(m_session.LoadText(CInterfaceText::PortHolderSiteRun).arg(ShownSiteFile()));
    return context;
}

void CSiteWindow::SaveResults()
{
    if (IsRunning() || m_report.m_rows.isEmpty())
        return;
    const QString strPath = CInteraction::Current().ChooseFileToSave(kResultsRequest);
    if (strPath.isEmpty())
        return;
    // The format follows the name chosen: results.CSV is written as CSV, and a name with any other
    // ending, or none, as JSON.
    const bool bCsv = strPath.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const CFileSave::Result saved = CFileSave::Save(strPath, bCsv ? m_report.Csv() : m_report.Json());
    if (saved.Succeeded())
        return;
    CSaveFailureNotice::Show(m_session, CInterfaceText::SiteResultsWriteFailed, saved);
}

void CSiteWindow::ExportReport()
{
    if (IsRunning())
        return;
    const QString strPath = CInteraction::Current().ChooseFileToSave(kReportRequest);
    if (strPath.isEmpty())
        return;
    // The results are those of the last run; the panels are the whole site, whatever is selected.
    const std::optional<CSiteReportSources> sources = CSiteReportSources::Gather(
        m_model.Panels(), CSiteText::LastResults(m_report, m_session),
        [this](const QString& strProject) { return ReportSource(strProject); });
    // Silent, because ReportSource has already shown the message for the project that would not
    // load.
    if (!sources)
        return;
    const CFileSave::Result saved = CFileSave::Save(
        strPath, CReportDocument::Site(ShownSiteFile(), *sources,
                                       CReportOptions::ForWindow(m_session.IsChinese())));
    if (!saved.Succeeded())
        CSaveFailureNotice::Show(m_session, CInterfaceText::ReportWriteFailed, saved);
}

// Reads the project from disk at the time of the report, not as it was when last uploaded. A
// failure is shown here and returned as nothing.
std::optional<CProjectReport::Source> CSiteWindow::ReportSource(const QString& strProject) const
{
    CProjectReport::Source source;
    const CProjectResult loaded = CProjectFile::LoadProject(strProject, source.m_project, source.m_fileBytes,
                                                            CFileOpen::Accept::RegularFileOnly);
    if (!loaded.Succeeded()) {
        CInteraction::Current().ShowMessage(CProjectResultText::Message(loaded, m_session));
        return std::nullopt;
    }
    source.m_strFileName = QDir::toNativeSeparators(strProject);
    return source;
}

void CSiteWindow::closeEvent(QCloseEvent* pEvent)
{
    // Asked before the run is touched: when the close is refused, the window stays and its run
    // goes on.
    if (!MayClose()) {
        pEvent->ignore();
        return;
    }
    // The run ends in the background: the window's thread never waits for
    // a panel.
    if (m_pJob)
        m_pJob->Abandon();
    QWidget::closeEvent(pEvent);
}

QList<int> CSiteWindow::ChosenRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows << index.row();
    // The selection lists rows in no promised order; sorted, the panels run and are reported as
    // the table shows them. Rows 4 and 1 selected give 1, 4; nothing selected in a site of three
    // gives 0, 1, 2.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        for (int nRow = 0; nRow < m_model.rowCount(); ++nRow)
            rows << nRow;
    }
    return rows;
}

// Keeps the order of rows, so entry i here, entry i of m_runRows and panel i of the job are the
// same panel.
QList<CSitePanel> CSiteWindow::PanelsOf(const QList<int>& rows) const
{
    QList<CSitePanel> panels;
    for (const int nRow : rows)
        panels << m_model.Panels().at(nRow);
    return panels;
}

void CSiteWindow::Begin(const QList<int>& rows, std::shared_ptr<const CPanelJob> pJob)
{
    m_runRows = rows;
    m_model.Begin(rows, std::move(pJob));
    m_pUpload->setEnabled(false);
    m_pCheck->setEnabled(false);
    m_pVerify->setEnabled(false);
    m_pStop->setEnabled(true);
    m_pSaveResults->setEnabled(false);
    m_pExportReport->setEnabled(false);
    // A panel added or removed during the run would shift the rows that m_runRows refers to.
    for (QPushButton* pButton : m_editButtons)
        pButton->setEnabled(false);
    m_waitCounter.start();
    // After m_runRows is set, which it reads, and before the job starts, which must know by then
    // whether to trace.
    TraceRunIfRecording();
}

void CSiteWindow::TraceRunIfRecording()
{
    // Settled once for the whole run: a recording that starts later does not trace a run already
    // under way. SetTraced is called either way, since the same job object serves run after run
    // and would keep the last setting.
    const bool bRecording = m_session.m_exchanges.IsRecording();
    m_pJob->SetTraced(bRecording);
    if (!bRecording)
        return;
    // The run's ports are entered before its first traced row can arrive.
    for (const CSitePanel& panel : PanelsOf(m_runRows))
        m_session.m_traffic.AppendPort(panel.m_strPort, panel.m_strPortToOpen, panel.m_strName);
}

// Rows that arrive after the traffic view has closed are not kept.
void CSiteWindow::RecordTraffic(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note)
{
    if (!m_session.m_exchanges.IsRecording())
        return;
    const CSitePanel& panel = m_model.Panels().at(m_runRows.at(nPanel));
    m_session.m_traffic.AppendTrace(note, time, nSinceStart, panel.m_strPort, panel.m_strName);
}

void CSiteWindow::End()
{
    const std::vector<CPanelOutcome>& results = m_pJob->Results();
    // Results are matched to panels by position, so this has to use m_runRows as the run left
    // them.
    m_report = CSiteText::Report(*m_pJob->Job(), PanelsOf(m_runRows), results, m_session);
    // A stop leaves the panels not yet begun without a word of their own.
    for (size_t i = 0; i < results.size(); ++i) {
        // Given to the model as an outcome, Waiting reads as stopped; without this the rows would
        // go on saying that they wait.
        if (results[i].m_state == CPanelOutcome::State::Waiting)
            m_model.Show(m_runRows.at(qsizetype(i)), results[i]);
    }
    m_pUpload->setEnabled(true);
    m_pCheck->setEnabled(true);
    m_pVerify->setEnabled(true);
    m_pStop->setEnabled(false);
    m_pSaveResults->setEnabled(true);
    m_pExportReport->setEnabled(true);
    for (QPushButton* pButton : m_editButtons)
        pButton->setEnabled(true);
    m_waitCounter.stop();
    // The run's last traced rows are in the traffic view as its end is told.
    m_session.m_traffic.ShowIncoming();
    // Told last, so whoever listens finds the report made, the buttons enabled and the traffic
    // complete.
    Q_EMIT RunFinished();
}

QHBoxLayout* CSiteWindow::AddEditButtons()
{
    // Kept as a list because Begin and End switch these buttons off and on together.
    m_editButtons = {
        AddButton(kAddPanelButton, CInterfaceText::SiteAddPanel, QKeySequence(Qt::Key_Insert), &CSiteWindow::AddPanel),
        AddButton(kEditPanelButton, CInterfaceText::SiteEditPanel, QKeySequence(Qt::Key_F2), &CSiteWindow::EditPanel),
        AddButton(kRemovePanelButton, CInterfaceText::SiteRemovePanel, QKeySequence::Delete,
                  &CSiteWindow::RemovePanels),
        AddButton(kSaveSiteButton, CInterfaceText::SiteSave, QKeySequence::Save, &CSiteWindow::SaveSite),
        AddButton(kSaveSiteAsButton, CInterfaceText::SiteSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                  &CSiteWindow::SaveSiteAs),
    };
    auto* pButtons = new QHBoxLayout;
    for (QPushButton* pButton : m_editButtons)
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    return pButtons;
}

void CSiteWindow::AddPanel()
{
    m_pEditor->AddPanel();
}

void CSiteWindow::EditPanel()
{
    // Edits the row of the current cell, even when several rows are selected.
    const QModelIndex current = m_pTable->currentIndex();
    if (current.isValid())
        m_pEditor->EditPanel(current.row());
}

void CSiteWindow::RemovePanels()
{
    // Unlike ChosenRows, an empty selection stays empty here: it must never come to mean removing
    // the whole site.
    QList<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows << index.row();
    m_pEditor->RemovePanels(rows);
}

// Their buttons are greyed during a run; their shortcuts are refused alike.
void CSiteWindow::SaveSite()
{
    if (!IsRunning())
        m_pEditor->Save();
}

void CSiteWindow::SaveSiteAs()
{
    if (!IsRunning())
        m_pEditor->SaveAs();
}

// A reason may run to several lines and beyond the column's width.
void CSiteWindow::ShowFullResult(int nRow)
{
    const QString strFull = m_model.FullResult(nRow);
    // Before a row's first run there is nothing to tell, and no message opens.
    if (!strFull.isEmpty())
        CInteraction::Current().ShowMessage(m_model.Panels().at(nRow).m_strName + QLatin1Char('\n') + strFull);
}

const CSiteDraft& CSiteWindow::Draft() const
{
    return m_pEditor->Draft();
}

bool CSiteWindow::MayClose()
{
    return m_pEditor->MayClose();
}

// "Site - /srv/hall.site", with the mark of unsaved edits.
QString CSiteWindow::ShownSiteFile() const
{
    // An empty path is a draft with no file yet. The same wording names the site in the caption,
    // in the report and to another run that finds a port held.
    return Draft().Path().isEmpty() ? m_session.LoadText(CInterfaceText::SiteNewCaption)
                                    : QDir::toNativeSeparators(Draft().Path());
}

void CSiteWindow::ShowCaption()
{
    QString strFile = ShownSiteFile();
    if (m_pEditor->SiteChangedOnDisk())
        strFile += QStringLiteral(" (") + m_session.LoadText(CInterfaceText::SiteFileChangedOnDisk) + QLatin1Char(')');
    const QString strTitle = m_session.LoadText(CInterfaceText::SiteCaption).arg(strFile);
    // Qt replaces [*] with the mark of unsaved edits while the window is flagged as modified and
    // hides it otherwise. The accessible name is taken without it, as it would be read out
    // literally there.
    setWindowTitle(strTitle + QStringLiteral("[*]"));
    // A reader names the table by the window.
    m_pTable->setAccessibleName(strTitle);
    setWindowModified(Draft().IsModified());
}

// Switching the language installs or removes translators (CTranslation),
// and Qt tells every window of it: the window stays open, in the new
// language.
void CSiteWindow::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange)
        Retranslate();
    // The base class still gets the event, whatever its type.
    QWidget::changeEvent(pEvent);
}

// Every text the window shows, as it opens and again at each switch.
void CSiteWindow::Retranslate()
{
    for (const ButtonText& button : m_buttonTexts) {
        button.pButton->setText(m_session.LoadText(button.text));
        // Qt translates key names too, so the tooltips are made again along with the texts.
        button.pButton->setToolTip(button.shortcut.toString(QKeySequence::NativeText));
    }
    ShowCaption();
    // The note that a port is still being checked is part of the summaries and has to be worded
    // again.
    ShowPortSummaries();
    m_model.Retranslate();
}

// What COM1..COM5 are, as the Com items say it; the findings of a probe
// that was still running when the window opened fill in when they arrive.
void CSiteWindow::ShowPortSummaries()
{
    QStringList summaries;
    // An entry goes in for each port, even an empty one, because the model finds COMn by its
    // position n - 1; skipping one would give the later ports the wrong text.
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        QString strSummary = m_session.m_portSummaries[nPort - 1];
        if (m_session.m_bPortChecking[nPort - 1])
            strSummary += QStringLiteral("  ") + m_session.LoadText(CInterfaceText::PortChecking);
        summaries << strSummary;
    }
    m_model.SetPortSummaries(summaries);
}
