#include "SiteWindow.h"

#include "FileSave.h"
#include "InputGate.h"
#include "Interaction.h"
#include "PortFailureText.h"
#include "ProgressDelegate.h"
#include "Session.h"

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
constexpr std::chrono::seconds kWaitCountStep(1);
const CInteraction::FileRequest kResultsRequest{QStringLiteral("JSON (*.json);;CSV (*.csv)"), QStringLiteral("json"),
                                                QStringLiteral("results.json")};

} // namespace

CSiteWindow* CSiteWindow::OpenSite(CSession& session, const QString& strPath)
{
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strPath, error);
    if (panels.isEmpty()) {
        CInteraction::Current().ShowMessage(session.LoadText(CInterfaceText::SiteFileUnusable) + QLatin1Char('\n')
                                            + error.Message() + QLatin1Char('\n')
                                            + QDir::toNativeSeparators(strPath));
        return nullptr;
    }
    auto* pWindow = new CSiteWindow(session, strPath, panels);
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Quitting from the panel window stops the site's run and waits for the
    // lines the panels are on, as closing this window does.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, pWindow,
                     [pWindow] { delete pWindow; });
    pWindow->show();
    return pWindow;
}

CSiteWindow::CSiteWindow(CSession& session, const QString& strPath, const QList<CSitePanel>& panels)
    : QWidget(nullptr, Qt::Window)
    , m_session(session)
    , m_model(session)
{
    setWindowTitle(session.LoadText(CInterfaceText::SiteCaption).arg(QDir::toNativeSeparators(strPath)));
    QStringList summaries;
    for (const QString& strSummary : session.m_portSummaries)
        summaries << strSummary;
    m_model.SetPanels(panels, summaries);

    m_pTable = new QTableView(this);
    m_pTable->setModel(&m_model);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setItemDelegateForColumn(CSiteTableModel::ProgressColumn, new CProgressDelegate(m_pTable));
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->resizeSection(CSiteTableModel::StateColumn, kStateWidth);
    m_pTable->horizontalHeader()->resizeSection(CSiteTableModel::ProgressColumn, kProgressWidth);

    auto* pButtons = new QHBoxLayout;
    m_pUpload = AddButton(kUploadButton, CInterfaceText::SiteUploadAll, QKeySequence(Qt::CTRL | Qt::Key_U),
                          &CSiteWindow::UploadAll);
    m_pCheck = AddButton(kCheckButton, CInterfaceText::SiteCheckAll, QKeySequence(Qt::CTRL | Qt::Key_K),
                         &CSiteWindow::CheckAll);
    m_pStop = AddButton(kStopButton, CInterfaceText::SiteStop, QKeySequence(Qt::Key_Escape), &CSiteWindow::Stop);
    m_pStop->setEnabled(false);
    // The panel window's exchange shuts the input gate; this window's Stop
    // stays within reach all the same.
    CInputGate::LetThrough(*m_pStop);
    m_pSaveResults = AddButton(kSaveResultsButton, CInterfaceText::SiteSaveResults, QKeySequence::Save,
                               &CSiteWindow::SaveResults);
    m_pSaveResults->setEnabled(false);
    for (QPushButton* pButton : {m_pUpload, m_pCheck, m_pStop, m_pSaveResults})
        pButtons->addWidget(pButton);
    pButtons->addStretch();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pTable);
    resize(kInitialSize);

    connect(&m_job, &CSiteJob::UploadProgress, this,
            [this](int nPanel, const CSitePanelUpload& state) { m_model.ShowUpload(m_runRows.at(nPanel), state); });
    connect(&m_job, &CSiteJob::CheckProgress, this,
            [this](int nPanel, const CSitePanelCheck& state) { m_model.ShowCheck(m_runRows.at(nPanel), state); });
    connect(&m_job, &CSiteJob::Finished, this, &CSiteWindow::End);
    connect(&m_job, &CSiteJob::Traced, this, &CSiteWindow::RecordTraffic);
    m_waitCounter.setInterval(kWaitCountStep);
    connect(&m_waitCounter, &QTimer::timeout, &m_model, &CSiteTableModel::CountWaits);
    connect(m_pTable, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT PanelChosen(m_model.Panels().at(index.row())); });
}

QPushButton* CSiteWindow::AddButton(const QString& strName, int nText, const QKeySequence& shortcut,
                                    void (CSiteWindow::*pfnCommand)())
{
    auto* pButton = new QPushButton(m_session.LoadText(nText), this);
    pButton->setObjectName(strName);
    pButton->setToolTip(shortcut.toString(QKeySequence::NativeText));
    connect(pButton, &QPushButton::clicked, this, pfnCommand);
    auto* pShortcut = new QShortcut(shortcut, this);
    connect(pShortcut, &QShortcut::activated, this, pfnCommand);
    return pButton;
}

void CSiteWindow::UploadAll()
{
    if (IsRunning())
        return;
    const QList<int> rows = ChosenRows();
    auto pProjects = std::make_unique<CSiteProjects>();
    // Every project is read and checked before any port is opened.
    if (const std::optional<QString> strFault = pProjects->Load(PanelsOf(rows))) {
        CInteraction::Current().ShowMessage(*strFault);
        return;
    }
    Begin(rows);
    m_bUploading = true;
    m_job.StartUpload(std::move(pProjects));
}

void CSiteWindow::CheckAll()
{
    if (IsRunning())
        return;
    const QList<int> rows = ChosenRows();
    QStringList ports;
    for (const CSitePanel& panel : PanelsOf(rows))
        ports << panel.m_strPortToOpen;
    Begin(rows);
    m_bUploading = false;
    m_job.StartCheck(ports);
}

void CSiteWindow::Stop()
{
    m_job.Stop();
}

void CSiteWindow::SaveResults()
{
    if (IsRunning() || m_report.m_rows.isEmpty())
        return;
    const QString strPath = CInteraction::Current().GetSaveFileName(kResultsRequest);
    if (strPath.isEmpty())
        return;
    const bool bCsv = strPath.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const CFileSave::Result saved = CFileSave::Save(strPath, bCsv ? m_report.Csv() : m_report.Json());
    if (saved.Succeeded())
        return;
    const QString strReason = saved.m_fault == CFileSave::Fault::NotRegularFile
        ? m_session.LoadText(CInterfaceText::ProjectNotRegularFile)
        : saved.m_strReason;
    CInteraction::Current().ShowMessage(m_session.LoadText(CInterfaceText::SiteResultsWriteFailed) + QLatin1Char('\n')
                                        + strReason);
}

void CSiteWindow::closeEvent(QCloseEvent* pEvent)
{
    // The job's end stops the panels and waits for the lines they are on.
    m_job.Stop();
    QWidget::closeEvent(pEvent);
}

QList<int> CSiteWindow::ChosenRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        for (int nRow = 0; nRow < m_model.rowCount(); ++nRow)
            rows << nRow;
    }
    return rows;
}

QList<CSitePanel> CSiteWindow::PanelsOf(const QList<int>& rows) const
{
    QList<CSitePanel> panels;
    for (const int nRow : rows)
        panels << m_model.Panels().at(nRow);
    return panels;
}

void CSiteWindow::Begin(const QList<int>& rows)
{
    m_runRows = rows;
    m_model.Begin(rows);
    m_pUpload->setEnabled(false);
    m_pCheck->setEnabled(false);
    m_pStop->setEnabled(true);
    m_pSaveResults->setEnabled(false);
    m_waitCounter.start();
    TraceRunIfRecording();
}

void CSiteWindow::TraceRunIfRecording()
{
    const bool bRecording = m_session.m_exchanges.IsRecording();
    m_job.SetTraced(bRecording);
    if (!bRecording)
        return;
    for (const CSitePanel& panel : PanelsOf(m_runRows)) {
        CTrafficRow row;
        row.m_kind = CTrafficRow::Kind::Port;
        row.m_time = QTime::currentTime();
        row.m_strPort = panel.m_strPort;
        row.m_strNote = CPortFailureText::Where(panel.m_strPortToOpen);
        m_session.m_traffic.Append(std::move(row));
    }
}

// Rows that arrive after the traffic view has closed are not kept.
void CSiteWindow::RecordTraffic(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note)
{
    if (!m_session.m_exchanges.IsRecording())
        return;
    CTrafficRow row = CTrafficRow::FromTrace(note);
    row.m_time = time;
    row.m_nSinceStart = nSinceStart;
    row.m_strPort = m_model.Panels().at(m_runRows.at(nPanel)).m_strPort;
    m_session.m_traffic.Append(std::move(row));
}

void CSiteWindow::End()
{
    const QList<CSitePanel> panels = PanelsOf(m_runRows);
    m_report = m_bUploading ? CSiteReport::ForUpload(panels, m_job.UploadResults())
                            : CSiteReport::ForCheck(panels, m_job.CheckResults());
    // A stop leaves the panels not yet begun without a word of their own.
    for (size_t i = 0; m_bUploading && i < m_job.UploadResults().size(); ++i) {
        if (m_job.UploadResults()[i].m_state == CSitePanelUpload::State::Waiting)
            m_model.ShowUpload(m_runRows.at(qsizetype(i)), m_job.UploadResults()[i]);
    }
    m_pUpload->setEnabled(true);
    m_pCheck->setEnabled(true);
    m_pStop->setEnabled(false);
    m_pSaveResults->setEnabled(true);
    m_waitCounter.stop();
    Q_EMIT RunFinished();
}
