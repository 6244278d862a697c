/*
 * Lays out the panel window and carries out its menu commands: the buttons' items call the On...
 * methods, which ask the user through CInteraction, work on the document and ports held by the
 * session, and report the outcome. Commands that would replace the keys first pass MayReplaceKeys,
 * and a false answer ends them with the keys as they were. An upload outlives the call that starts
 * it: OnUpload shows a progress dialog and returns, and EndUpload finishes the work when
 * CUploadFlow signals the end. MayClose and EndUpload share the progress dialog and
 * m_bCloseWhenExchangeEnds, so that a close asked for during an upload waits for it to end.
 */
#include "TOVIKView.h"

#include "ArtResources.h"
#include "CaptionBarAccessible.h"
#include "CaptionKeyboard.h"
#include "FileSave.h"
#include "InfoDlg.h"
#include "InterfaceText.h"
#include "Interaction.h"
#include "SaveFailureNotice.h"
#include "KeyExchange.h"
#include "KeyLabelFont.h"
#include "KeyPlaces.h"
#include "AboutDlg.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "PortSettings.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ReportDocument.h"
#include "ReportOptions.h"
#include "Session.h"
#include "SiteWindow.h"
#include "TrafficWindow.h"
#include "UploadLineText.h"
#include "UploadProgressDlg.h"
#include "VerifyDlg.h"
#include "WindowSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QPainter>
#include <QScreen>

namespace {

// Keys with an index below this, 0 to 17, are placed by MoveKey from the top left corner alone;
// from 18 on a key takes the whole rectangle of its place. The same bound picks the placeholder,
// so both loops in OnCreate must use it.
constexpr int kMovedByMoveKey = 18;
// Keys and captions need some rectangle when they are created; OnCreate gives them their real
// places right afterwards.
const QRect kLargePlaceholder(0, 0, 50, 50);
const QRect kSmallPlaceholder(0, 0, 20, 20);
const QRect kCaptionPlaceholder(0, 0, 30, 30);

const QString kWebAddress = QStringLiteral("www.harvok.com");
constexpr int kWebBoxWidth = 250;
constexpr int kWebBoxHeight = 60;

// What a language switch repaints: the three caption buttons and the two
// baud-rate keys.
constexpr std::array<QRect, 5> kLanguageRects = {{
    QRect(QPoint(460, 65), QPoint(529, 84)), QRect(QPoint(560, 65), QPoint(629, 84)),
    QRect(QPoint(660, 65), QPoint(729, 84)), QRect(QPoint(360, 450), QPoint(499, 479)),
    QRect(QPoint(540, 450), QPoint(699, 479)),
}};

// With kPointsPerInch this turns pixels into points for the font dialog: 16 pixels become 16 * 72
// / 96 = 12 points.
constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;

// The suffixes of the two open requests do more than fill the dialog: IsOpenable and OpenFile
// compare file names with them to tell a project from a site.
const CInteraction::FileRequest kOpenRequest{QStringLiteral("(*.tvk)"), QStringLiteral("tvk"), QString()};
const CInteraction::FileRequest kOpenSiteRequest{QStringLiteral("(*.site)"), QStringLiteral("site"), QString()};
const CInteraction::FileRequest kSaveRequest{QStringLiteral("*.tvk (*.tvk)"), QStringLiteral("tvk"),
                                             QStringLiteral("default.tvk")};
const CInteraction::FileRequest kReportRequest{QStringLiteral("*.pdf (*.pdf)"), QStringLiteral("pdf"),
                                               QStringLiteral("report.pdf")};

} // namespace

// The session is kept by reference and m_upload is built on its exchanges, so the session must
// outlive the view.
CTOVIKView::CTOVIKView(CSession& session, QWidget* pParent)
    : QWidget(pParent)
    , m_session(session)
    , m_upload(session.m_exchanges)
{
    // Connected before the menus exist, so no upload can end without EndUpload hearing of it.
    connect(&m_upload, &CUploadFlow::Ended, this, &CTOVIKView::EndUpload);
    OnCreate();
}

// Defined here and not in the header because the unique_ptr to CUploadProgressDlg needs the
// complete type to delete it, and the header has only a forward declaration.
CTOVIKView::~CTOVIKView() = default;

void CTOVIKView::OnCreate()
{
    CCaptionBarAccessible::Install(staticMetaObject);
    // Any ratio above 1 takes the double picture, so 1.25 does as well as 2. The choice is made
    // once; OnPaint scales the picture to the widget.
    m_bmpPanel = CArtResources::PanelPicture(devicePixelRatioF() > 1 ? 2 : 1);
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        m_keys[i].CreateKey(m_session, i, i < kMovedByMoveKey ? kLargePlaceholder : kSmallPlaceholder, this);
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        const QRect& place = CKeyPlaces::Keys()[size_t(i)];
        if (i < kMovedByMoveKey)
            m_keys[i].MoveKey(place.left(), place.top());
        else
            m_keys[i].setGeometry(place);
    }
    // Each caption is created with its menu id, which tells the button which of the three menus is
    // its own.
    m_btnFile.CreateCaption(m_session, QStringLiteral("File"), kCaptionPlaceholder, this, CMenuButton::FileMenu);
    m_btnFunction.CreateCaption(m_session, QStringLiteral("Function"), kCaptionPlaceholder, this,
                                CMenuButton::FunctionMenu);
    m_btnHelp.CreateCaption(m_session, QStringLiteral("Help"), kCaptionPlaceholder, this, CMenuButton::HelpMenu);
    // These places must match the first three of kLanguageRects, which a language switch repaints.
    // QRect corners are inclusive: 460 to 529 is 70 wide and 65 to 84 is 20 high.
    m_btnFile.setGeometry(460, 65, 70, 20);
    m_btnFunction.setGeometry(560, 65, 70, 20);
    m_btnHelp.setGeometry(660, 65, 70, 20);
    ConnectMenuItems();
    // The keys paint from the project: an undo or an open repaints them.
    connect(&m_session.m_document, &CProjectDocument::Changed, this, qOverload<>(&QWidget::update));
    connect(&m_session.m_document, &CProjectDocument::Changed, this, &CTOVIKView::UpdateKeyNames);
    // Owned by the view as its parent; UpdateKeyNames finds it again among the direct children, so
    // no member holds it.
    new CCaptionKeyboard({&m_btnFile, &m_btnFunction, &m_btnHelp}, this);
    // Tab goes as a person reads: the captions, then the keys as one stop.
    setTabOrder(&m_btnFile, &m_btnFunction);
    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(&m_btnFunction, &m_btnHelp);
    setTabOrder(&m_btnHelp, &m_keys[0]);
    for (int i = 1; i < CPanelKeys::kCount; ++i)
        setTabOrder(&m_keys[size_t(i - 1)], &m_keys[size_t(i)]);
}

// Runs after each change of the document and after a language switch, since the spoken texts
// depend on both.
void CTOVIKView::UpdateKeyNames()
{
    for (CMainButton& key : m_keys)
        key.UpdateAccessibleText();
    for (CMenuButton* pCaption : {&m_btnFile, &m_btnFunction, &m_btnHelp})
        pCaption->UpdateAccessibleText();
    // The bar's name is made when a reader asks; it is told the name changed.
    if (auto* pBar = findChild<CCaptionKeyboard*>(QString(), Qt::FindDirectChildrenOnly)) {
        QAccessibleEvent renamed(pBar, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

// Items are found by object name, not by their text, so one connection serves whichever language
// is shown. The lambdas hold this, which is sound because the buttons are members of the view.
void CTOVIKView::ConnectMenuItems()
{
    m_btnFile.ConnectItem(CMenuButton::kNewItem, [this] { OnNew(); });
    m_btnFile.ConnectItem(CMenuButton::kOpenItem, [this] { OnFileOpen(); });
    // The item number is captured by value; a reference to the loop variable would dangle by the
    // time the item is chosen.
    for (int nItem = 1; nItem <= CWindowSettings::kRecentCount; ++nItem)
        m_btnFile.ConnectItem(CMenuButton::RecentItem(nItem), [this, nItem] { OnOpenRecent(nItem); });
    m_btnFile.ConnectItem(CMenuButton::kSaveAsItem, [this] { OnFileSaveAs(); });
    m_btnFile.ConnectItem(CMenuButton::kUndoItem, [this] { OnUndo(); });
    m_btnFile.ConnectItem(CMenuButton::kRedoItem, [this] { OnRedo(); });
    m_btnFile.ConnectItem(CMenuButton::kNewSiteItem, [this] { OnNewSite(); });
    m_btnFile.ConnectItem(CMenuButton::kOpenSiteItem, [this] { OnOpenSite(); });
    m_btnFile.ConnectItem(CMenuButton::kSaveItem, [this] { OnFileSave(); });
    m_btnFile.ConnectItem(CMenuButton::kExportReportItem, [this] { OnExportReport(); });
    m_btnFile.ConnectItem(CMenuButton::kExitItem, [this] { OnExit(); });
    m_btnFunction.ConnectItem(CMenuButton::kVersionItem, [this] { OnVersion(); });
    m_btnFunction.ConnectItem(CMenuButton::kKeyParamsItem, [this] { OnKeyParams(); });
    m_btnFunction.ConnectItem(CMenuButton::kUploadItem, [this] { OnUpload(); });
    m_btnFunction.ConnectItem(CMenuButton::kTrafficItem, [this] { OnTraffic(); });
    m_btnFunction.ConnectItem(CMenuButton::kVerifyItem, [this] { OnVerify(); });
    // This item belongs to the File menu, unlike its neighbours here, so it has to be connected
    // through m_btnFile.
    m_btnFile.ConnectItem(CMenuButton::kReadFromPanelItem, [this] { OnReadFromPanel(); });
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        m_btnFunction.ConnectItem(CPortMap::PortName(nPort), [this, nPort] { OnComPort(nPort); });
    m_btnFunction.ConnectItem(CMenuButton::kOtherPortItem, [this] { OnOtherPort(); });
    m_btnFunction.ConnectItem(CMenuButton::kChineseItem, [this] { OnChinese(); });
    m_btnFunction.ConnectItem(CMenuButton::kEnglishItem, [this] { OnEnglish(); });
    m_btnFunction.ConnectItem(CMenuButton::kFontItem, [this] { OnFont(); });
    m_btnHelp.ConnectItem(CMenuButton::kAboutItem, [this] { OnAbout(); });
    m_btnHelp.ConnectItem(CMenuButton::kUserGuideItem, [this] { OnUserGuide(); });
    m_btnHelp.ConnectItem(CMenuButton::kShortcutsItem, [this] { OnShortcuts(); });
}

void CTOVIKView::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CTOVIKView::OnPaint()
{
    QPainter painter(this);
    painter.drawImage(rect(), m_bmpPanel);
    painter.setPen(Qt::black);
    // The box hangs in the top right corner: in a view 758 wide it starts at 758 - 250 = 508, and
    // the text is centred in its 250 by 60.
    painter.drawText(QRect(width() - kWebBoxWidth, 0, kWebBoxWidth, kWebBoxHeight),
                     Qt::AlignCenter | Qt::TextSingleLine, kWebAddress);
}

void CTOVIKView::OnNew()
{
    if (MayReplaceKeys())
        m_session.m_document.New();
}

void CTOVIKView::OnFileOpen()
{
    // Unsaved edits are settled before the file dialog opens; if the user then cancels that
    // dialog, the present keys stay.
    if (!MayReplaceKeys())
        return;
    const QString strPath = CInteraction::Current().ChooseFileToOpen(kOpenRequest);
    if (!strPath.isEmpty())
        LoadProject(strPath);
    update();
}

void CTOVIKView::OnOpenSite()
{
    // No question about unsaved keys here: a site opens in a window of its own and leaves the
    // project alone.
    const QString strPath = CInteraction::Current().ChooseFileToOpen(kOpenSiteRequest);
    if (!strPath.isEmpty())
        OpenSite(strPath);
}

bool CTOVIKView::IsOpenable(const QString& strPath)
{
    // Goes by the name alone, without looking at the disk. The suffix is what follows the last
    // dot, in either case, so "a.b.TVK" passes.
    const QString strSuffix = QFileInfo(strPath).suffix();
    return strSuffix.compare(kOpenRequest.strDefaultSuffix, Qt::CaseInsensitive) == 0
        || strSuffix.compare(kOpenSiteRequest.strDefaultSuffix, Qt::CaseInsensitive) == 0;
}

void CTOVIKView::OpenFile(const QString& strPath)
{
    // Everything without the site suffix is taken for a project, so callers that want other files
    // refused should ask IsOpenable first.
    if (QFileInfo(strPath).suffix().compare(kOpenSiteRequest.strDefaultSuffix, Qt::CaseInsensitive) == 0)
        OpenSite(strPath);
    else if (MayReplaceKeys())
        LoadProject(strPath);
}

// A file gone since it was listed goes off the list, with a word.
void CTOVIKView::OnOpenRecent(int nItem)
{
    // A local copy of the list: strPath below refers into it and stays valid while the stored list
    // is changed by RemoveRecentFile or by opening the file.
    const QStringList files = CWindowSettings::RecentFiles();
    if (nItem < 1 || nItem > files.size())
        return;
    // Items count from 1 and the list from 0, so Recent1 is files.at(0).
    const QString& strPath = files.at(nItem - 1);
    if (!QFileInfo(strPath).isFile()) {
        CWindowSettings::RemoveRecentFile(strPath);
        ShowNotice(m_session.LoadText(CInterfaceText::RecentGone).arg(QDir::toNativeSeparators(strPath)));
        return;
    }
    OpenFile(strPath);
}

void CTOVIKView::OnNewSite()
{
    AdoptSite(CSiteWindow::NewSite(m_session));
}

void CTOVIKView::OpenSite(const QString& strPath)
{
    // A null result means there is no window, and the file then does not enter the recent list.
    if (CSiteWindow* pSite = CSiteWindow::OpenSite(m_session, strPath)) {
        CWindowSettings::AddRecentFile(strPath);
        AdoptSite(pSite);
    }
}

void CTOVIKView::AdoptSite(CSiteWindow* pSite)
{
    // Qt drops this connection when either side is destroyed, so a closed site window needs no
    // undoing here.
    connect(pSite, &CSiteWindow::PanelChosen, this, &CTOVIKView::OpenPanelProject);
}

bool CTOVIKView::MayCloseSites()
{
    // Site windows are not kept in a list, so they are picked out of the application's top-level
    // widgets; hidden ones are passed over. The first refusal ends the loop, and sites asked
    // before it have already been dealt with.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pSite = qobject_cast<CSiteWindow*>(pWidget);
        if (pSite && pSite->isVisible() && !pSite->MayClose())
            return false;
    }
    return true;
}

// The panel's project in this window, on the panel's port: a COMn as it is,
// a device or an address as Other... sets it for the port in use.
void CTOVIKView::OpenPanelProject(const CSitePanel& panel)
{
    if (!MayReplaceKeys())
        return;
    // Zero means the text is not one of the COM names. The panel's device or address is then
    // assigned to the selected port, or to port 1 while none is selected.
    int nPort = CPortMap::PortNumber(panel.m_strPort);
    if (nPort == 0) {
        nPort = m_session.ComPortNumber() != 0 ? m_session.ComPortNumber() : 1;
        CPortSettings::Remember(nPort, panel.m_strPortToOpen);
        m_session.ProbePorts();
    }
    // The port is switched before the project is loaded and stays switched even if the file turns
    // out to be unreadable.
    OnComPort(nPort);
    LoadProject(panel.m_strProject);
    window()->raise();
    window()->activateWindow();
}

void CTOVIKView::OnFileSave()
{
    SaveToFile();
}

void CTOVIKView::OnFileSaveAs()
{
    SaveAsFile();
}

// The project's own file, without a dialog; one another program changed
// since it was opened or saved here is overwritten only when the user says
// so.
bool CTOVIKView::SaveToFile()
{
    const CProjectDocument& document = m_session.m_document;
    if (document.FilePath().isEmpty())
        return SaveAsFile();
    // The question is put only when the file did change; a refusal returns false, which
    // MayReplaceKeys treats as not saved.
    if (document.ChangedOnDisk()
        && !CInteraction::Current().AskToOverwrite(m_session.LoadText(CInterfaceText::ChangedOnDiskQuestion)
                                                       .arg(QDir::toNativeSeparators(document.FilePath()))))
        return false;
    return SaveTo(document.FilePath());
}

// Starts at the project's file, or for one never saved at default.tvk in
// the folder projects were last chosen in.
bool CTOVIKView::SaveAsFile()
{
    // A copy, because the name and folder filled in below must not stay in the shared constant.
    CInteraction::FileRequest request = kSaveRequest;
    const QString& strOpen = m_session.m_document.FilePath();
    if (!strOpen.isEmpty()) {
        request.strInitialName = QFileInfo(strOpen).fileName();
        request.strFolder = QFileInfo(strOpen).absolutePath();
    }
    const QString strPath = CInteraction::Current().ChooseFileToSave(request);
    return !strPath.isEmpty() && SaveTo(strPath);
}

bool CTOVIKView::SaveTo(const QString& strPath)
{
    // Report tells the user about a failure and returns false for it, so only files really written
    // reach the recent list.
    if (!CProjectResultText::Report(m_session.m_document.Save(strPath, m_session), m_session))
        return false;
    CWindowSettings::AddRecentFile(strPath);
    return true;
}

void CTOVIKView::OnUndo()
{
    m_session.m_document.Undo();
}

void CTOVIKView::OnRedo()
{
    m_session.m_document.Redo();
}

// The keys as they are in the window, in the window's language; the
// checksum is that of the project file they would be saved as.
void CTOVIKView::OnExportReport()
{
    const QString strPath = CInteraction::Current().ChooseFileToSave(kReportRequest);
    if (strPath.isEmpty())
        return;
    CProjectReport::Source source;
    source.m_project = m_session.m_document.Project().WithShownLabels(m_session);
    // The project is written into m_fileBytes through this buffer before the report is built from
    // source; the bytes are the same as a project file would hold.
    QBuffer written(&source.m_fileBytes);
    written.open(QIODevice::WriteOnly);
    CProjectFile::Write(written, source.m_project);
    const CFileSave::Result saved = CFileSave::Save(
        strPath, CReportDocument::Project(source, CReportOptions::ForWindow(m_session.IsChinese())));
    if (saved.Succeeded())
        return;
    CSaveFailureNotice::Show(m_session, CInterfaceText::ReportWriteFailed, saved);
}

// True means the caller may go on. Choosing Save gives the result of SaveToFile, so cancelling the
// Save As dialog or a failed write also stops the caller.
bool CTOVIKView::MayReplaceKeys()
{
    if (!m_session.m_document.IsModified())
        return true;
    switch (CInteraction::Current().AskToSave(m_session.LoadText(CInterfaceText::UnsavedKeysQuestion))) {
    case CInteraction::SaveChoice::Save:
        return SaveToFile();
    case CInteraction::SaveChoice::Discard:
        return true;
    case CInteraction::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool CTOVIKView::LoadProject(const QString& strPath)
{
    // When the file cannot be read, Report has told the user and the recent list is left as it
    // was.
    if (!CProjectResultText::Report(m_session.m_document.Open(strPath), m_session))
        return false;
    CWindowSettings::AddRecentFile(strPath);
    update();
    return true;
}

void CTOVIKView::OnExit()
{
    // The project is asked about first and the sites only if that did not refuse; one cancel
    // anywhere keeps the program running.
    if (MayReplaceKeys() && MayCloseSites())
        QCoreApplication::exit(0);
}

void CTOVIKView::OnUpload()
{
    // A copy taken before the dialogs, so the upload goes to the port that was checked here even
    // if the selection changes meanwhile.
    const QString strPort = m_session.m_strPort;
    if (strPort.isEmpty()) {
        ShowNotice(m_session.LoadText(CInterfaceText::ChoosePort));
        return;
    }
    if (!MayReplaceKeys())
        return;
    // What is uploaded is the file chosen now, not the keys on screen before: it is loaded as the
    // current project, and the plan is made from that project.
    const QString strPath = CInteraction::Current().ChooseFileToOpen(kOpenRequest);
    if (strPath.isEmpty() || !LoadProject(strPath))
        return;
    // A value here is the reason the keys cannot be sent, already worded for the user; an empty
    // optional means the plan is ready for Start.
    if (const std::optional<QString> strRefusal = m_upload.Plan(m_session.m_document.Project().m_keys)) {
        ShowNotice(*strRefusal);
        return;
    }
    if (m_upload.Start(strPort))
        ShowUploadProgress();
}

void CTOVIKView::ShowUploadProgress()
{
    m_pUploadProgress = std::make_unique<CUploadProgressDlg>(m_upload, window());
    // Shown without waiting for it: control goes back to the event loop, and EndUpload takes the
    // dialog down.
    m_pUploadProgress->show();
}

void CTOVIKView::EndUpload(const CUploadRun& run)
{
    // Read before the dialog is destroyed on the next line, as the choice lives in the dialog.
    const bool bVerifyAfter = m_pUploadProgress && m_pUploadProgress->VerifiesAfter();
    // Must come before the close below: RunningStoppable goes by this pointer, and while it is set
    // MayClose would refuse to let the window go.
    m_pUploadProgress.reset();
    const QString strOutcome = UploadOutcomeText(run);
    m_session.NoteVerdict(strOutcome, !run.m_bOpened || !run.m_last.IsAcknowledged());
    // The user has already agreed to stop and close, so the notice and the verification are left
    // out.
    if (m_bCloseWhenExchangeEnds) {
        window()->close();
        return;
    }
    ShowNotice(strOutcome);
    if (bVerifyAfter && run.IsAcknowledged())
        OnVerify();
}

std::optional<CTOVIKView::StoppableExchange> CTOVIKView::RunningStoppable() const
{
    // The dialog's existence stands for a running upload: ShowUploadProgress makes it and
    // EndUpload removes it.
    if (m_pUploadProgress)
        return StoppableExchange{m_pUploadProgress.get(), CInterfaceText::StopUploadQuestion};
    return std::nullopt;
}

bool CTOVIKView::MayClose()
{
    const std::optional<StoppableExchange> running = RunningStoppable();
    if (!running)
        return true;
    // A stop is already under way. The window stays until EndUpload closes it, and the user is not
    // asked twice.
    if (m_bCloseWhenExchangeEnds)
        return false;
    // If the exchange ends while this question is open, the dialog behind running is destroyed.
    // That is why RunningStoppable is asked again before the pointer is used below.
    const bool bStop = CInteraction::Current().AskToStop(m_session.LoadText(running->question), *running->pDialog);
    // The exchange may have ended while the question was open: there is
    // then nothing to stop, and the window closes as asked.
    if (!RunningStoppable())
        return true;
    if (bStop) {
        // Set before reject, so that EndUpload sees it even if the exchange ends inside that call.
        m_bCloseWhenExchangeEnds = true;
        running->pDialog->reject();
    }
    return false;
}

// The tests go from the earliest failure to the latest: port not opened, last line not
// acknowledged, stopped part way. Success is what remains, when the last acknowledged line has
// reached kStepCount. A run that stopped after m_nLine 4 is reported with the number 5.
QString CTOVIKView::UploadOutcomeText(const CUploadRun& run) const
{
    if (!run.m_bOpened)
        return CPortFailureText::Message(run.m_openError);
    if (!run.m_last.IsAcknowledged())
        return m_session.LoadText(CInterfaceText::UploadError) + QLatin1Char('\n')
            + CUploadLineText::ProgressLine(run.m_last, m_session);
    if (run.m_last.m_nLine < CUploadPlan::kStepCount)
        return m_session.LoadText(CInterfaceText::UploadStopped)
            .arg(run.m_last.m_nLine + 1)
            .arg(CUploadPlan::kStepCount);
    return m_session.LoadText(CInterfaceText::UploadSuccess);
}

void CTOVIKView::OnFont()
{
    QFont font = CKeyLabelFont::ToQFont(m_session.m_document.Project().m_lfKeyLabel);
    // pixelSize is -1 for a font sized in points, which is then left alone. The stretch is reset
    // as well, so the dialog starts from the font's normal width.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * kPointsPerInch / kScreenDpi);
    font.setStretch(QFont::Unstretched);
    QColor colour(Qt::black);
    // The font and colour go in as the starting choice and come back as the user's; on a cancel
    // the project is not touched.
    if (!CInteraction::Current().ChooseFont(font, colour))
        return;
    // The width below is rounded to tenths first and then cut by integer division: 10.5 points
    // give 105 / 10 = 10, while 9.96 give 100 / 10 = 10.
    CLogFont chosen = CKeyLabelFont::FromQFont(font);
    // The width field takes the size in whole points, as labels always have.
    chosen.lfWidth = qRound(font.pointSizeF() * 10) / 10;
    m_session.m_document.SetKeyLabelFont(chosen, CKeyLabelFont::FromQColor(colour));
    update();
}

void CTOVIKView::OnVersion()
{
    ShowInformation(CKeyExchange::Information::Version);
}

void CTOVIKView::OnKeyParams()
{
    ShowInformation(CKeyExchange::Information::KeyParameters);
}

void CTOVIKView::ShowInformation(CKeyExchange::Information what)
{
    if (!m_session.HasPort()) {
        ShowNotice(m_session.LoadText(CInterfaceText::ChoosePort));
        return;
    }
    {
        // The inner block destroys the dialog before the view is repainted.
        CInfoDlg dialog(m_session, what, window());
        CInteraction::Current().RunModal(dialog);
    }
    update();
}

void CTOVIKView::OnVerify()
{
    if (!m_session.HasPort()) {
        ShowNotice(m_session.LoadText(CInterfaceText::ChoosePort));
        return;
    }
    {
        CVerifyDlg dialog(m_session, CVerifyDlg::Mode::Verify, window());
        CInteraction::Current().RunModal(dialog);
    }
    update();
}

// The panel's commands as a new project in no file yet, so that Save asks
// where it goes and never writes over the project open before; no labels:
// the panel reports commands only. An edit of the new project, so it is
// asked about unsaved.
void CTOVIKView::OnReadFromPanel()
{
    if (!m_session.HasPort()) {
        ShowNotice(m_session.LoadText(CInterfaceText::ChoosePort));
        return;
    }
    if (!MayReplaceKeys())
        return;
    // Declared outside the block because it has to outlive the dialog whose result it is made
    // from. It stays empty when the dialog has no result, and the keys on screen are then kept.
    std::optional<CProject> read;
    {
        CVerifyDlg dialog(m_session, CVerifyDlg::Mode::Read, window());
        CInteraction::Current().RunModal(dialog);
        if (dialog.Result())
            read = CVerifyFlow::ReadProject(*dialog.Result());
    }
    if (read) {
        m_session.m_document.New();
        m_session.m_document.Change(*read);
    }
    update();
}

void CTOVIKView::OnComPort(int nPort)
{
    m_btnFunction.SelectPort(nPort);
    m_session.SelectComPort(nPort);
}

// A device path or a network address for the chosen port (COM1 while none
// is), kept for the next start; an empty answer gives the port back to the
// system's list.
void CTOVIKView::OnOtherPort()
{
    const int nPort = m_session.ComPortNumber() != 0 ? m_session.ComPortNumber() : 1;
    const QString strName = CPortMap::PortName(nPort);
    bool bAccepted = false;
    const QString strTarget =
        CInteraction::Current()
            .GetText(m_session.LoadText(CInterfaceText::OtherPortCaption),
                     m_session.LoadText(CInterfaceText::OtherPortPrompt).arg(strName), CPortMap::Assigned(nPort),
                     bAccepted)
            .trimmed();
    // The flag tells a cancel from an empty answer, which is a valid one.
    if (!bAccepted)
        return;
    CPortSettings::Remember(nPort, strTarget);
    // The probe has to come before the port is selected: SelectPort's choice in the menu holds
    // only until the next probe.
    m_session.ProbePorts();
    OnComPort(nPort);
}

void CTOVIKView::OnChinese()
{
    SwitchLanguage(true);
    m_btnFunction.m_bHover = false;
    m_btnFunction.m_bTracking = false;
    CWindowSettings::SetChinese(true);
}

void CTOVIKView::OnEnglish()
{
    SwitchLanguage(false);
    CWindowSettings::SetChinese(false);
}

void CTOVIKView::RestoreLanguage()
{
    // Nothing is stored here, so until the user picks a language the program goes on following the
    // desktop's.
    SwitchLanguage(CWindowSettings::Chinese().value_or(CWindowSettings::DesktopIsChinese()));
}

void CTOVIKView::SwitchLanguage(bool bChinese)
{
    if (bChinese)
        m_session.SwitchToChinese();
    else
        m_session.SwitchToEnglish();
    // Comes after the session has switched, since the names are made in its current language. Only
    // the areas that carry translated text are repainted.
    UpdateKeyNames();
    for (const QRect& rect : kLanguageRects)
        update(rect);
}

void CTOVIKView::OnAbout()
{
    CAboutDlg about(window());
    CInteraction::Current().RunModal(about);
}

QString CTOVIKView::UserGuidePath()
{
    // cleanPath folds the "..": a program in /opt/app/bin looks in /opt/app/share/doc/delva.
    // DELVA_USER_GUIDE must be defined by the build as a string literal.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/delva/")
                           + QStringLiteral(DELVA_USER_GUIDE));
}

void CTOVIKView::OnUserGuide()
{
    const QString strGuide = UserGuidePath();
    // A guide that is not there and a desktop that cannot open it end in the same notice, which
    // names the path that was tried.
    if (!QFileInfo(strGuide).isFile() || !CInteraction::Current().OpenWithDesktop(QUrl::fromLocalFile(strGuide)))
        ShowNotice(m_session.LoadText(CInterfaceText::UserGuideMissing).arg(QDir::toNativeSeparators(strGuide)));
}

// Read from the menus themselves, so the list is what they show.
void CTOVIKView::OnShortcuts()
{
    QStringList lines;
    for (CMenuButton* pCaption : {&m_btnFile, &m_btnFunction, &m_btnHelp}) {
        // findChildren searches recursively, so items in submenus are listed too.
        for (const QAction* pItem : pCaption->CurrentMenu().findChildren<QAction*>()) {
            if (pItem->shortcut().isEmpty())
                continue;
            QString strText = pItem->text();
            // The ellipsis that marks a dialog is dropped: an item "Open…" on Ctrl+O becomes the
            // line "Ctrl+O", a tab, "Open".
            strText.remove(QStringLiteral("…"));
            lines << pItem->shortcut().toString(QKeySequence::NativeText) + QLatin1Char('\t') + strText;
        }
    }
    lines << m_session.LoadText(CInterfaceText::ShortcutsMenus);
    CInteraction::Current().ShowInformation(m_session.LoadText(CInterfaceText::ShortcutsCaption),
                                            lines.join(QLatin1Char('\n')));
}

void CTOVIKView::OnTraffic()
{
    // A QPointer turns null by itself if the window is destroyed, and a new one is then made. The
    // place is set only on creation, so a window the user has moved comes back where it was left.
    if (!m_pTraffic) {
        m_pTraffic = new CTrafficWindow(m_session, window());
        m_pTraffic->move(BesidePanel(m_pTraffic->frameGeometry().size()));
    }
    m_pTraffic->show();
    m_pTraffic->raise();
    m_pTraffic->activateWindow();
}

// To the right of the panel where the screen has room for it, else moved
// left until it fits, so that none of the view opens off the screen.
QPoint CTOVIKView::BesidePanel(const QSize& size) const
{
    const QRect panel = window()->frameGeometry();
    const QRect screen = window()->screen()->availableGeometry();
    // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919 with the
    // panel's right edge at 999, a view 800 wide opens at 1000, and one 1000 wide moves left to
    // 920. One wider than the screen starts at its left edge, as the outer max wins; the top works
    // the same way.
    const int nLeft = std::max(screen.left(), std::min(panel.right() + 1, screen.right() + 1 - size.width()));
    const int nTop = std::max(screen.top(), std::min(panel.top(), screen.bottom() + 1 - size.height()));
    return {nLeft, nTop};
}

void CTOVIKView::ShowNotice(const QString& strText)
{
    CInteraction::Current().ShowNotice(strText);
}
