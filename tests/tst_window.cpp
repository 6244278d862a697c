/*
 * Drives the main window through its own slots, mouse and key events, and compares what the
 * session, the document, the files on disk and the scripted interaction hold afterwards. A test
 * sets the answers the user would give in CScriptedInteraction, acts on the view, then reads the
 * dialogs, notices and file requests recorded there. Most tests call CreateFrame first; those that
 * need ports call CProgramState::Reset with device paths before it, because the start-up probe
 * reads them. Commands from menus and shortcuts are carried out later from the event loop, so
 * their results are waited for. Key indices run from 0: index 4 is key 05, index 21 is key 27 and
 * index 22 is key 28.
 */
#include "ArtResources.h"
#include "CodePage.h"
#include "FontColorDlg.h"
#include "GuiTestMain.h"
#include "InfoDlg.h"
#include "InterfaceText.h"
#include "KeyExchange.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "NoticeDlg.h"
#include "PanelKeys.h"
#include "PanelLayout.h"
#include "PortFailureText.h"
#include "ProgramState.h"
#include "ProjectFile.h"
#include "PtyPair.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "SitePanelDlg.h"
#include "TOVIKView.h"
#include "UploadProgressDlg.h"
#include "UploadLineText.h"
#include "PortSettings.h"
#include "ProjectBytes.h"
#include "SiteDraft.h"
#include "WindowSettings.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The menu as a flat list of texts, submenu items indented under their
// submenu, separators as "-".
QStringList MenuTexts(const QMenu& menu, const QString& strIndent = QString())
{
    QStringList texts;
    for (const QAction* pAction : menu.actions()) {
        // Hidden items go first, so neither their text nor a submenu below them gets into the
        // list. The File menu needs this: it holds hidden places for recent files, and with none
        // remembered only "(empty)" is expected under Open Recent.
        if (!pAction->isVisible())
            continue;
        if (pAction->isSeparator()) {
            texts << strIndent + QStringLiteral("-");
            continue;
        }
        texts << strIndent + pAction->text();
        if (pAction->menu())
            texts << MenuTexts(*pAction->menu(), strIndent + QStringLiteral("  "));
    }
    return texts;
}

// "e" enabled, "g" greyed; "*" checked.
QString PortItemStates(const QMenu& menu)
{
    QString states;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        // The menu must hold an item for each port name, as the Function menus do, since the
        // result of the search is used at once. With COM1 present and chosen and COM3 present, the
        // string reads "e*gegg": the star belongs to the letter before it.
        const QAction* pItem = CMenuButton::FindItem(menu, CPortMap::PortName(nPort));
        states += pItem->isEnabled() ? QLatin1Char('e') : QLatin1Char('g');
        if (pItem->isChecked())
            states += QLatin1Char('*');
    }
    return states;
}

// Unscoped, because the values travel through an int column of the test table and are cast back to
// QtDialog in the test.
enum QtDialog { OpenFileDialog, SaveFileDialog, MessageBox, FontDialog };

// The words a person reads in the dialog: its buttons, and for the font
// dialog its title, the font chooser's first label, the colour label and the
// first colour.
QStringList DialogWords(QDialog& dialog)
{
    QStringList words;
    // A message box ends here with its OK button alone. The font dialog goes on to the loop at the
    // end, so its buttons follow the words gathered from its labels and colour list.
    if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
        words << pBox->button(QMessageBox::Ok)->text();
        return words;
    }
    if (auto* pFontDialog = qobject_cast<CFontColorDlg*>(&dialog)) {
        words << pFontDialog->windowTitle() << pFontDialog->FontChooser()->findChild<QLabel*>()->text();
        for (const QLabel* pLabel : pFontDialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            words << pLabel->text();
        words << pFontDialog->ColourList()->itemText(0);
    }
    // Only direct children count: the font chooser inside the font dialog is a dialog itself, and
    // what lies within it must not be mixed with the buttons the user sees.
    for (const QDialogButtonBox* pButtons : dialog.findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly)) {
        for (const QAbstractButton* pButton : pButtons->buttons())
            words << pButton->text();
    }
    return words;
}

// Runs the real dialog code for one kind and returns the words it would show. The calls are
// qualified with CInteraction::, which passes by the scripted answers; the dialog built there
// still comes to m_fnRunModal, where its words are read and it is turned down.
QStringList RaiseQtDialog(CScriptedInteraction& interaction, QtDialog kind)
{
    QStringList words;
    interaction.m_fnRunModal = [&words](QDialog& dialog) {
        words = DialogWords(dialog);
        return int(QDialog::Rejected);
    };
    const CInteraction::FileRequest request{QStringLiteral("(*.tvk)"), QStringLiteral("tvk"), QString()};
    QFont font;
    QColor colour;
    switch (kind) {
    case OpenFileDialog: interaction.CInteraction::GetOpenFileName(request); break;
    case SaveFileDialog: interaction.CInteraction::GetSaveFileName(request); break;
    case MessageBox: interaction.CInteraction::ShowMessage(QStringLiteral("Open Com Failed!")); break;
    case FontDialog: interaction.CInteraction::ChooseFont(font, colour); break;
    }
    // The hook holds a reference to the local list, so it must not outlive this call.
    interaction.m_fnRunModal = nullptr;
    return words;
}

// Accepts a difference of up to 11 in each channel, which leaves room for gradients and blending:
// 244 passes for 255, 243 does not.
bool IsNear(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 12 && qAbs(actual.green() - expected.green()) < 12
        && qAbs(actual.blue() - expected.blue()) < 12;
}

// Sends a mouse move without buttons straight to the widget, so that it arrives before this
// returns and does not depend on where the real pointer is. A caption or key starts tracking at
// once; its hover face comes later, so callers wait for m_bHover.
void Hover(QWidget& widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

void Leave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

// What a screen reader would meet amiss among a shown dialog's children: a
// widget the dialog hides, or a field with neither a name nor a label.
QStringList MisheardChildren(QAccessibleInterface& parent)
{
    QStringList misheard;
    for (int nChild = 0; nChild < parent.childCount(); ++nChild) {
        QAccessibleInterface* pChild = parent.child(nChild);
        // An accessible child need not be a widget; such children have no field type to look at
        // and are passed over.
        auto* pWidget = qobject_cast<QWidget*>(pChild->object());
        if (!pWidget)
            continue;
        const QString strWhat = QLatin1String(pWidget->metaObject()->className()) + QLatin1Char(' ')
                              + pWidget->objectName();
        if (pWidget->isHidden())
            misheard << QStringLiteral("hidden ") + strWhat;
        if ((qobject_cast<QLineEdit*>(pWidget) || qobject_cast<QPlainTextEdit*>(pWidget)
             || qobject_cast<QComboBox*>(pWidget))
            && pChild->text(QAccessible::Name).isEmpty() && pChild->relations(QAccessible::Label).isEmpty())
            misheard << QStringLiteral("unnamed ") + strWhat;
        // The buttons lie one level down, inside the button box, so this is the one kind of child
        // that is searched in turn. An empty list at the end means nothing was found amiss.
        if (qobject_cast<QDialogButtonBox*>(pWidget))
            misheard << MisheardChildren(*pChild);
    }
    return misheard;
}

// The texts of a shown dialog that do not show whole: a label whose lines
// need more room than it has, a text field that must be scrolled, or a
// control that lies partly outside the dialog.
QStringList CutOffTexts(QDialog& dialog)
{
    QStringList cut;
    for (QWidget* pChild : dialog.findChildren<QWidget*>()) {
        if (!pChild->isVisible())
            continue;
        // The child's rectangle is first brought into the dialog's coordinates, because a nested
        // child's own position counts from its parent. Touching the edge is allowed; one pixel
        // beyond it is reported.
        if (!dialog.rect().contains(QRect(pChild->mapTo(&dialog, QPoint(0, 0)), pChild->size())))
            cut << pChild->objectName() + QStringLiteral(" lies outside");
        if (auto* pLabel = qobject_cast<QLabel*>(pChild); pLabel && !pLabel->text().isEmpty()) {
            const QRect room = pLabel->contentsRect();
            const int nFlags = pLabel->wordWrap() ? Qt::TextWordWrap : 0;
            // The text is measured at the label's present width with practically unlimited height,
            // so wrapped text grows downwards. A label 200 wide and 30 high whose text wraps to 45
            // high is reported for its height; one long word, which cannot wrap, is reported for
            // its width.
            const QRect needed = QFontMetrics(pLabel->font())
                                     .boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), nFlags, pLabel->text());
            if (needed.width() > room.width() || needed.height() > room.height())
                cut << pLabel->text();
        }
        if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pChild)) {
            // A scroll bar with a maximum above 0 has something to scroll to, so part of the text
            // is out of sight.
            if (pEdit->horizontalScrollBar()->maximum() > 0 || pEdit->verticalScrollBar()->maximum() > 0)
                cut << pEdit->toPlainText();
        }
    }
    return cut;
}

} // namespace

// Holds one window and one scripted user for the running test, renewed by init and cleanup, and
// the steps that several tests share. Qt Test runs init and cleanup around each test function and
// each row of its table, so tests may run singly or in another order. The temporary folder is not
// renewed: it lasts as long as the object, and files of earlier tests stay in it.
class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void childGeometry_data();
    void childGeometry();
    void keysLieOverThePictureKeysApart();
    void frameIsFixedAndTitled();
    void keysStartWithTheirRecords();
    void probeSelectsLowestPort_data();
    void probeSelectsLowestPort();
    void heldPortCountsAsMissing();
    void languageSwitch();
    void qtDialogsFollowTheLanguage_data();
    void qtDialogsFollowTheLanguage();
    void panelIsDrawnAtTheScreensDensity();
    void menuContents_data();
    void menuContents();
    void portMenuFollowsProbeAndSelection();
    void clickBeforeHoverOpensNothing();
    void hoveredClickDropsMenuBelowButton();
    void chosenCommandReachesTheView();
    void realMenuChoiceReachesTheView();
    void keyClickOpensKeyDialog();
    void busyKeyIgnoresTheUser();
    void keyFace_data();
    void keyFace();
    void fontChoice_data();
    void fontChoice();
    void fontCancelChangesNothing();
    void informationWithoutPortShowsNotice_data();
    void informationWithoutPortShowsNotice();
    void saveThenOpenRestoresTheProject();
    void fileDialogsAskForProjects();
    void rejectedFileIsReportedAndChangesNothing();
    void failedSaveIsReported();
    void exportReportWritesTheKeysOnScreen();
    void failedReportKeepsTheEarlierFile();
    void commandLineProjectIsOpened();
    void unreadableCommandLineProjectIsReported();
    void fifoProjectIsRefusedWithoutWaiting_data();
    void fifoProjectIsRefusedWithoutWaiting();
    void asksToSaveOnlyAfterAnEdit_data();
    void asksToSaveOnlyAfterAnEdit();
    void baudKeyLabelsFollowTheLanguage_data();
    void baudKeyLabelsFollowTheLanguage();
    void captionMenusFromTheKeyboard_data();
    void captionMenusFromTheKeyboard();
    void informationFromTheKeyboard_data();
    void informationFromTheKeyboard();
    void keysFromTheKeyboard();
    void keyNamesFollowProjectAndLanguage();
    void aboutAndNoticesFollowTheLanguage();
    void fileShortcuts_data();
    void fileShortcuts();
    void textsFit_data();
    void textsFit();
    void saveWritesTheOpenFileAndUndoComesBack();
    void keyDialogSaveIsOneUndoStep();
    void saveAsStartsAtTheFileAndOpenFollows();
    void fileChangedOnDiskIsNotOverwrittenUnasked();
    void newStartsTheDefaultProject();
    void recentFilesOutliveARestart();
    void languageAndPlaceOutliveARestart();
    void damagedSettingsStartWithDefaultsAndSaySo();
    void droppedFilesAreOpened();
    void helpOpensTheGuideAndListsShortcuts();

private:
    void CreateFrame();
    void ShowFrame();
    // The title the window system shows, "[*]" worked out.
    QString ShownTitle() const { return m_pFrame->windowHandle()->title(); }
    // Keys to the active window, and the command they queue carried out.
    void Press(const QString& strKeys);
    // The menu's items as the File caption drops it.
    QMenu& DroppedFileMenu();
    // One thing the user does, as a row of a table names it (see
    // asksToSaveOnlyAfterAnEdit_data).
    void RunStep(const QString& strStep);
    void RunKeyDialog(const QStringList& words);
    QString MenuName(const QMenu* pMenu);

    // Shared by all tests of the run, and several use the same name, such as lobby.tvk. A test
    // therefore writes a file itself before it reads it.
    QTemporaryDir m_folder;
    // Needs a frame made by CreateFrame. Tests that start the program through InitInstance leave
    // m_pFrame empty and reach the view through the application's main window.
    CTOVIKView& View() { return *m_pFrame->View(); }

    // Declared before the frame, so that it is destroyed after it; cleanup keeps the same order.
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void TestWindow::init()
{
    // Without arguments no device stands behind any port, so a test that does not ask for ports
    // starts with none found and none chosen.
    CProgramState::Reset();
    m_pInteraction = std::make_unique<CScriptedInteraction>();
}

void TestWindow::cleanup()
{
    // The window goes before the scripted user it puts its questions to.
    m_pFrame.reset();
    m_pInteraction.reset();
}

void TestWindow::CreateFrame()
{
    // A frame already held is destroyed only after the new one has been built. A test that wants
    // the old window gone first, as at a real restart, resets m_pFrame itself. Should the wait
    // below time out, Qt Test records the failure and leaves this function, not the test that
    // called it.
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    // The start-up probe runs off the window's thread; these tests look at
    // what it found.
    QTRY_VERIFY(!AppSession().IsProbing());
}

// Shortcuts work in the active window only.
void TestWindow::ShowFrame()
{
    // Showing the window also gives it the native window that ShownTitle reads, so tests of the
    // title bar call this even when they press no keys.
    m_pFrame->show();
    m_pFrame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
}

void TestWindow::Press(const QString& strKeys)
{
    // Reads one combination in the portable notation, such as "Ctrl+Shift+S"; strKeys must not be
    // empty, since the first entry is taken without a look at the count. The events are processed
    // afterwards because a shortcut posts its command, and without that a caller would compare too
    // early.
    const QKeyCombination key = QKeySequence::fromString(strKeys)[0];
    QTest::keyClick(m_pFrame.get(), key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
}

QMenu& TestWindow::DroppedFileMenu()
{
    // Dropping the menu brings its recent files up to date, which reading it without a drop would
    // miss. The scripted user opens nothing and records the menu's address; the menu is a member
    // of the caption, so the reference is good while the frame lives.
    View().m_btnFile.OnMenuKey();
    return *m_pInteraction->m_menusDropped.constLast();
}

void TestWindow::childGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Positions and sizes in the view's coordinates, within its 758 by 494 pixels. The names are
    // object names; other tests rely on them too, for instance to see where the focus is.
    const QList<QPair<const char*, QRect>> places = {
        {"key01", {90, 150, 50, 50}},   {"key02", {180, 150, 50, 50}},  {"key03", {270, 150, 50, 50}},
        {"key04", {360, 150, 50, 50}},  {"key05", {90, 260, 50, 50}},   {"key06", {180, 260, 50, 50}},
        {"key07", {270, 260, 50, 50}},  {"key08", {360, 260, 50, 50}},  {"key09", {90, 370, 50, 50}},
        {"key10", {180, 370, 50, 50}},  {"key11", {270, 370, 50, 50}},  {"key12", {360, 370, 50, 50}},
        {"key13", {460, 370, 50, 50}},  {"key14", {560, 370, 50, 50}},  {"key15", {660, 370, 50, 50}},
        {"key16", {660, 290, 50, 50}},  {"key17", {660, 210, 50, 50}},  {"key18", {660, 130, 50, 50}},
        {"key19", {520, 260, 28, 28}},  {"key20", {460, 260, 30, 30}},  {"key21", {580, 260, 30, 30}},
        {"key27", {360, 450, 140, 30}}, {"key28", {540, 450, 160, 30}}, {"File", {460, 65, 70, 20}},
        {"Function", {560, 65, 70, 20}}, {"Help", {660, 65, 70, 20}},
    };
    for (const auto& place : places)
        QTest::newRow(place.first) << QString::fromLatin1(place.first) << place.second;
}

void TestWindow::childGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    CreateFrame();
    // Only direct children are searched, so a widget of the same name deeper down cannot stand in
    // for the key or caption.
    auto* pChild = View().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(pChild);
    QCOMPARE(pChild->geometry(), geometry);
    // The frame has not been shown, so isVisible would be false for every child. isHidden tells
    // whether the child itself was hidden, which is what matters here.
    QVERIFY(!pChild->isHidden());
}

// Whatever the places, each picture key carries exactly one key, which lies
// within it and clear of every other key.
void TestWindow::keysLieOverThePictureKeysApart()
{
    CreateFrame();
    const QList<CPanelLayout::Item> pictureKeys = CPanelLayout::Keys();
    // Equal counts, together with one key per picture key below, make the match one to one: no
    // picture key stays empty and none carries two.
    QCOMPARE(pictureKeys.size(), int(View().m_keys.size()));
    QList<int> carried(pictureKeys.size(), 0);
    QList<QRect> placed;
    for (const CMainButton& key : View().m_keys) {
        const QRect place = key.geometry();
        const auto seat = std::find_if(pictureKeys.begin(), pictureKeys.end(),
                                       [&place](const CPanelLayout::Item& item) { return item.rect.contains(place); });
        // Must come before the count: the end iterator would give an index one past the list. Each
        // key is then compared with those already placed, so every pair is looked at once.
        QVERIFY2(seat != pictureKeys.end(), qPrintable(key.objectName()));
        ++carried[seat - pictureKeys.begin()];
        for (const QRect& other : std::as_const(placed))
            QVERIFY2(!other.intersects(place), qPrintable(key.objectName()));
        placed << place;
    }
    QCOMPARE(carried, QList<int>(pictureKeys.size(), 1));
}

void TestWindow::frameIsFixedAndTitled()
{
    CreateFrame();
    ShowFrame();
    QCOMPARE(ShownTitle(), QStringLiteral("default.tvk – HARVOK - DELVA"));
    // Equal smallest and largest sizes are what keep the user from resizing the window. The view
    // fills it from corner to corner, without a margin for a menu or status bar.
    QCOMPARE(m_pFrame->minimumSize(), QSize(758, 494));
    QCOMPARE(m_pFrame->maximumSize(), QSize(758, 494));
    QCOMPARE(View().geometry(), QRect(0, 0, 758, 494));
    const Qt::WindowFlags flags = m_pFrame->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(View().m_bmpPanel.size(), QSize(758, 494));
    // The panel picture covers the whole view, so an alpha channel would have nothing to show
    // through.
    QVERIFY(!View().m_bmpPanel.hasAlphaChannel());
    // Drawn for the title bar and the dialogs at 100 % and at 200 %.
    const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
    for (int nSide : {16, 32, 64})
        QVERIFY2(iconSizes.contains(QSize(nSide, nSide)), qPrintable(QString::number(nSide)));
}

void TestWindow::keysStartWithTheirRecords()
{
    CreateFrame();
    const CProjectDocument& document = AppSession().m_document;
    // Index and key number differ by one up to key 21 at index 20; then the numbers jump, and
    // indices 21 and 22 are keys 27 and 28. The face must hold an equal record to the document's,
    // as the view shows the one and saves the other.
    const CKeyRecord& key20 = document.Key(19);
    QCOMPARE(View().m_keys[19].Record(), key20);
    QCOMPARE(key20.m_strKeyNo, QByteArray("20"));
    QCOMPARE(key20.m_strLabel, QByteArray("-"));
    QCOMPARE(key20.m_nGroup, 17);
    QCOMPARE(document.Key(20).m_nGroup, 1);
    QCOMPARE(document.Key(21).m_strLabel, QByteArray("Set All Baud Rate"));
    QCOMPARE(document.Key(22).m_strLabel, QByteArray("Set Group Baud Rate"));
    QCOMPARE(document.Key(4).m_nBaudIndex, 2);
    QVERIFY(document.Key(4).m_strCommand.isEmpty());
    // Setting up the keys and their labels must not count as an edit, or closing an untouched
    // window would ask to save.
    QVERIFY(!document.IsModified());
}

void TestWindow::probeSelectsLowestPort_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    QTest::newRow("all five") << QStringLiteral("11111") << QStringLiteral("COM1") << 1;
    QTest::newRow("COM3 and COM4") << QStringLiteral("00110") << QStringLiteral("COM3") << 3;
    QTest::newRow("COM4 only") << QStringLiteral("00010") << QStringLiteral("COM4") << 4;
    QTest::newRow("COM5 only") << QStringLiteral("00001") << QStringLiteral("COM5") << 5;
    QTest::newRow("none") << QStringLiteral("00000") << QString() << 0;
}

void TestWindow::probeSelectsLowestPort()
{
    QFETCH(QString, present);
    QFETCH(QString, port);
    QFETCH(int, number);
    // Five pseudo terminals are opened for every row, and only those marked "1" are handed on. For
    // "00110" the devices are two empty paths, two real ones and an empty one, so COM3 and COM4
    // are found and COM3, the lower, is chosen. The array must outlive CreateFrame, because the
    // probe opens the slave sides.
    CPtyPair ptys[CPortMap::kPortCount];
    QStringList devices;
    for (int i = 0; i < CPortMap::kPortCount; ++i)
        devices << (present[i] == QLatin1Char('1') ? ptys[i].SlavePath() : QString());
    // Before CreateFrame, which starts the probe; devices given later would not be seen by it.
    CProgramState::Reset(devices);
    CreateFrame();
    for (int i = 0; i < CPortMap::kPortCount; ++i)
        QCOMPARE(AppSession().m_bComEnabled[i], present[i] == QLatin1Char('1') ? 1 : 0);
    QCOMPARE(AppSession().m_strPort, port);
    // The number is 0 when no port is chosen, in step with the empty name.
    QCOMPARE(AppSession().ComPortNumber(), number);
}

void TestWindow::heldPortCountsAsMissing()
{
    CPtyPair com1;
    CPtyPair com2;
    CProgramState::Reset({com1.SlavePath(), com2.SlavePath()});
    CSerialPort holder;
    // The port is taken before the window exists, so the start-up probe meets it in use. COM1 then
    // counts as missing although its device is there, and the choice falls on COM2. The holder
    // keeps it until the end of the test.
    QVERIFY(holder.Open(QStringLiteral("COM1")));
    CreateFrame();
    QCOMPARE(AppSession().m_bComEnabled[0], 0);
    QCOMPARE(AppSession().m_bComEnabled[1], 1);
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM2"));
}

void TestWindow::languageSwitch()
{
    CreateFrame();
    CMenuButton& function = View().m_btnFunction;
    // Set by hand in place of a real hover, so that the test shows which of the two flags a
    // language switch clears.
    function.m_bHover = true;
    function.m_bTracking = true;

    View().OnChinese();
    QCOMPARE(AppSession().m_nLangBase.load(), 33448);
    QVERIFY(AppSession().IsChinese());
    QVERIFY(!function.m_bHover);
    QVERIFY(!function.m_bTracking);
    // After the switch to Chinese the caption has lost its hover face, and a press without one
    // drops nothing, so the hover is repeated. The switch to English further down leaves the face,
    // and there the press follows at once.
    function.OnMouseHover();
    function.OnLButtonDown();
    // Each caption owns one menu per language. The address tells which was dropped, without
    // comparing texts.
    QCOMPARE(m_pInteraction->m_menusDropped, QList<QMenu*>{&function.m_menuChinese});

    function.m_bHover = true;
    View().OnEnglish();
    QCOMPARE(AppSession().m_nLangBase.load(), 33561);
    QVERIFY(!AppSession().IsChinese());
    QVERIFY(function.m_bHover);
    function.OnLButtonDown();
    QCOMPARE(m_pInteraction->m_menusDropped.last(), &function.m_menuEnglish);
}

void TestWindow::qtDialogsFollowTheLanguage_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("chinese");
    QTest::newRow("open") << int(OpenFileDialog) << QStringList{QStringLiteral("&Open"), QStringLiteral("Cancel")}
                          << QStringList{QStringLiteral("打开(&O)"), QStringLiteral("取消")};
    QTest::newRow("save") << int(SaveFileDialog) << QStringList{QStringLiteral("&Save"), QStringLiteral("Cancel")}
                          << QStringList{QStringLiteral("保存(&S)"), QStringLiteral("取消")};
    QTest::newRow("message box") << int(MessageBox) << QStringList{QStringLiteral("OK")}
                                 << QStringList{QStringLiteral("确定")};
    QTest::newRow("font and colour")
        << int(FontDialog)
        << QStringList{QStringLiteral("Font"), QStringLiteral("&Font"), QStringLiteral("Colour:"),
                       QStringLiteral("Black"), QStringLiteral("OK"), QStringLiteral("Cancel")}
        << QStringList{QStringLiteral("字体"), QStringLiteral("字体(&F)"), QStringLiteral("颜色:"),
                       QStringLiteral("黑色"), QStringLiteral("确定"), QStringLiteral("取消")};
}

void TestWindow::qtDialogsFollowTheLanguage()
{
    QFETCH(int, dialog);
    QFETCH(QStringList, english);
    QFETCH(QStringList, chinese);
    CreateFrame();
    // The third run, back in English, matters as much as the second: it shows that the Chinese
    // texts of Qt's own dialogs are taken away again and do not stay until the program ends.
    QCOMPARE(RaiseQtDialog(*m_pInteraction, QtDialog(dialog)), english);
    View().OnChinese();
    QCOMPARE(RaiseQtDialog(*m_pInteraction, QtDialog(dialog)), chinese);
    View().OnEnglish();
    QCOMPARE(RaiseQtDialog(*m_pInteraction, QtDialog(dialog)), english);
}

// Run at 100 % and, by ctest, at 200 %: the picture behind the keys reaches
// the screen pixel for pixel as painted for that density.
void TestWindow::panelIsDrawnAtTheScreensDensity()
{
    CreateFrame();
    // Any density above 1 takes the picture painted at double size, and 1 takes the single one. At
    // 2 the picture must measure 1516 by 988.
    const int nScale = View().devicePixelRatioF() > 1 ? 2 : 1;
    const QImage painted = CArtResources::PanelPicture(nScale);
    QCOMPARE(painted.size(), QSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight) * nScale);
    // Images of different formats compare as unequal even when they look alike, so the grab is
    // brought to 32-bit RGB before the comparison.
    const QImage shown = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), painted.size());
    // The band's logo, clear of keys, caption buttons and the web address.
    const QRect logo(QPoint(10, 10) * nScale, QSize(400, 50) * nScale);
    QCOMPARE(shown.copy(logo), painted.copy(logo));
}

void TestWindow::menuContents_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("texts");
    // The button column counts the captions from the left: 1 File, 2 Function, 3 Help. Two leading
    // blanks mark an item of the submenu named above it, as MenuTexts writes them.
    QTest::newRow("File, English") << 1 << false << QStringList{QStringLiteral("New"), QStringLiteral("Open…"), QStringLiteral("Open Recent"), QStringLiteral("  (empty)"), QStringLiteral("Save"), QStringLiteral("Save As…"), QStringLiteral("Read From Panel…"), QStringLiteral("-"), QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("-"), QStringLiteral("New Site…"), QStringLiteral("Open Site…"), QStringLiteral("Export Report…"), QStringLiteral("-"), QStringLiteral("Exit")};
    QTest::newRow("File, Chinese") << 1 << true << QStringList{QStringLiteral("新建"), QStringLiteral("打开…"), QStringLiteral("最近打开"), QStringLiteral("  （空）"), QStringLiteral("保存"), QStringLiteral("另存为…"), QStringLiteral("从面板读取…"), QStringLiteral("-"), QStringLiteral("撤销"), QStringLiteral("重做"), QStringLiteral("-"), QStringLiteral("新建工程现场…"), QStringLiteral("打开工程现场…"), QStringLiteral("导出报告…"), QStringLiteral("-"), QStringLiteral("退出")};
    QTest::newRow("Help, English") << 3 << false << QStringList{QStringLiteral("User Guide"), QStringLiteral("Keyboard Shortcuts…"), QStringLiteral("-"), QStringLiteral("About…")};
    QTest::newRow("Help, Chinese") << 3 << true << QStringList{QStringLiteral("用户指南"), QStringLiteral("键盘快捷键…"), QStringLiteral("-"), QStringLiteral("关于TOVIK…")};
    QTest::newRow("Function, English")
        << 2 << false
        << QStringList{QStringLiteral("Infomation"), QStringLiteral("  Version…"), QStringLiteral("  Protocol…"),
                       QStringLiteral("-"), QStringLiteral("Upload…"), QStringLiteral("Verify…"), QStringLiteral("Traffic…"), QStringLiteral("Com"), QStringLiteral("  COM1"),
                       QStringLiteral("  COM2"), QStringLiteral("  COM3"), QStringLiteral("  COM4"), QStringLiteral("  COM5"), QStringLiteral("  Other…"),
                       QStringLiteral("Language"), QStringLiteral("  Chinese"), QStringLiteral("  English"),
                       QStringLiteral("-"), QStringLiteral("Font…")};
    QTest::newRow("Function, Chinese")
        << 2 << true
        << QStringList{QStringLiteral("查询"), QStringLiteral("  型号…"), QStringLiteral("  按键参数…"), QStringLiteral("-"),
                       QStringLiteral("上传…"), QStringLiteral("校验…"), QStringLiteral("通信记录…"), QStringLiteral("通信串口"), QStringLiteral("  COM1"), QStringLiteral("  COM2"),
                       QStringLiteral("  COM3"), QStringLiteral("  COM4"), QStringLiteral("  COM5"), QStringLiteral("  其他…"), QStringLiteral("语言"),
                       QStringLiteral("  汉语"), QStringLiteral("  英语"), QStringLiteral("-"), QStringLiteral("字体…")};
}

void TestWindow::menuContents()
{
    QFETCH(int, button);
    QFETCH(bool, chinese);
    QFETCH(QStringList, texts);
    CreateFrame();
    CMenuButton* buttons[] = {&View().m_btnFile, &View().m_btnFunction, &View().m_btnHelp};
    CMenuButton& menuButton = *buttons[button - 1];
    // Checks that the array above and the caption's own number agree, so that a row cannot be
    // compared with the wrong caption. Both menus exist at the same time, so the language need not
    // be switched to read the Chinese one.
    QCOMPARE(menuButton.m_nMenuId, button);
    QCOMPARE(MenuTexts(chinese ? menuButton.m_menuChinese : menuButton.m_menuEnglish), texts);
}

void TestWindow::portMenuFollowsProbeAndSelection()
{
    CPtyPair com1;
    CPtyPair com3;
    CProgramState::Reset({com1.SlavePath(), QString(), com3.SlavePath()});
    CreateFrame();
    CMenuButton& function = View().m_btnFunction;
    QStringList seen;
    // Called as each menu drops, so the states are those the user would see at that moment, not
    // those after the probe that the drop starts.
    m_pInteraction->m_fnOnPopup = [&seen](QMenu& menu) { seen << PortItemStates(menu); };
    function.grab();
    function.OnMouseHover();

    // The first drop shows what the start-up probe found: COM1 chosen, COM3 present, hence
    // "e*gegg". Choosing COM3 then leaves it as the one port known to be free, and after the next
    // paint the menu shows "gge*gg". COM1 comes back with the probe.
    function.OnLButtonDown();
    View().OnComPort(3);
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM3"));
    QCOMPARE(AppSession().ComPortNumber(), 3);
    function.grab();
    // A drop clears the hover face, so each drop follows a hover again.
    QVERIFY(!function.m_bHover);
    function.OnMouseHover();
    function.OnLButtonDown();
    // The second drop started a probe; once it has ended, the third drop shows COM1 again:
    // "ege*gg".
    QTRY_VERIFY(!AppSession().IsProbing());
    function.OnMouseHover();
    function.OnLButtonDown();
    // What a drop shows is the state of the last paint or popup; the probe
    // started while dropping shows once it has finished.
    QCOMPARE(seen, (QStringList{QStringLiteral("e*gegg"), QStringLiteral("gge*gg"), QStringLiteral("ege*gg")}));

    // The check mark for the language stands in both menus, but on opposite items: each menu marks
    // its own language, whichever is current.
    QVERIFY(CMenuButton::FindItem(function.m_menuEnglish, CMenuButton::kEnglishItem)->isChecked());
    QVERIFY(!CMenuButton::FindItem(function.m_menuEnglish, CMenuButton::kChineseItem)->isChecked());
    QVERIFY(CMenuButton::FindItem(function.m_menuChinese, CMenuButton::kChineseItem)->isChecked());
    QVERIFY(!CMenuButton::FindItem(function.m_menuChinese, CMenuButton::kEnglishItem)->isChecked());
}

void TestWindow::clickBeforeHoverOpensNothing()
{
    CPtyPair com1;
    CProgramState::Reset({com1.SlavePath()});
    CreateFrame();
    // A false state, planted to catch a probe. COM1 alone is present, so a probe would turn it
    // into 1, 0, 0, 0, 0; finding it untouched shows that the click neither dropped a menu nor
    // looked at the ports.
    AppSession().m_bComEnabled = {0, 1, 1, 1, 1};
    QTest::mouseClick(&View().m_btnFunction, Qt::LeftButton);
    QVERIFY(m_pInteraction->m_menusDropped.isEmpty());
    QCOMPARE(AppSession().m_bComEnabled, (std::array<int, 5>{0, 1, 1, 1, 1}));
}

void TestWindow::hoveredClickDropsMenuBelowButton()
{
    CreateFrame();
    CMenuButton& help = View().m_btnHelp;
    QPoint dropPoint;
    m_pInteraction->m_fnOnPopup = [&](QMenu&) { dropPoint = help.mapToGlobal(QPoint(0, help.height())); };
    Hover(help);
    QVERIFY(help.m_bTracking);
    // The move starts tracking at once, but the hover face comes after a delay, and until then a
    // click has no effect. Without this wait the click would open nothing.
    QTRY_VERIFY(help.m_bHover);
    QTest::mouseClick(&help, Qt::LeftButton);
    QCOMPARE(m_pInteraction->m_menusDropped, QList<QMenu*>{&help.m_menuEnglish});
    Leave(help);
    // Leaving clears both flags, so the next move over the caption starts from the beginning.
    QVERIFY(!help.m_bHover);
    QVERIFY(!help.m_bTracking);
}

// Drops the menu for real and chooses the named item with the keyboard.
class CRealMenuInteraction : public CScriptedInteraction
{
public:
    QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override
    {
        // Must be queued before the call below, which stays in the menu's own event loop until the
        // menu closes. The timer fires inside that loop, when the menu is open and can take the
        // key; tied to the menu, it is dropped if the menu goes first.
        QTimer::singleShot(0, &menu, [this, &menu] {
            menu.setActiveAction(CMenuButton::FindItem(menu, m_strMenuChoice));
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        // Qualified, to reach the real popup: the scripted version would record the menu and open
        // nothing.
        return CInteraction::PopupMenu(menu, globalPos);
    }
};

void TestWindow::realMenuChoiceReachesTheView()
{
    CreateFrame();
    // Made after the fixture's own interaction, it takes over from then on; that is why the notice
    // is looked for in this object and not in m_pInteraction.
    CRealMenuInteraction real;
    real.m_strMenuChoice = CMenuButton::kUploadItem;
    View().m_btnFunction.OnMouseHover();
    View().m_btnFunction.OnLButtonDown();
    // No port was found, so Upload gets no further than this notice. Its arrival shows that the
    // item chosen with the keyboard reached the view. The text is compared as the program words
    // it.
    QTRY_COMPARE(real.m_notices, QStringList{QStringLiteral("Please Choosed Com Opend")});
}

void TestWindow::chosenCommandReachesTheView()
{
    CPtyPair com2;
    CProgramState::Reset({QString(), com2.SlavePath()});
    CreateFrame();
    // The scripted user picks this item when the menu drops. The command comes through the event
    // loop, hence the wait for the port name below.
    m_pInteraction->m_strMenuChoice = QStringLiteral("COM2");
    View().m_btnFunction.OnMouseHover();
    View().m_btnFunction.OnLButtonDown();
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM2"));
    QCOMPARE(AppSession().ComPortNumber(), 2);
    QCOMPARE(AppSession().m_bComEnabled, (std::array<int, 5>{0, 1, 0, 0, 0}));
}

void TestWindow::keyClickOpensKeyDialog()
{
    CreateFrame();
    CMainButton& key = View().m_keys[4];
    // Plays the user inside the dialog: types a label and saves. The modal call still returns
    // Rejected, and the label is stored all the same, so it is OnSave that writes the record and
    // not the caller acting on the result.
    m_pInteraction->m_fnRunModal = [](QDialog& dialog) {
        auto* pKeyDialog = qobject_cast<CKeyParamDlg*>(&dialog);
        if (pKeyDialog) {
            pKeyDialog->m_editLabel->setText(QStringLiteral("Proj"));
            pKeyDialog->OnSave();
        }
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(&key, Qt::LeftButton);
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), 1);
    // Read from the key on the panel, not from the document: the face must have been given the new
    // record too.
    QCOMPARE(key.Record().m_strLabel, QByteArray("Proj"));
}

// While an upload waits on a panel that never answers, a click on a key
// opens no dialog and the keys keep their face; once it has been cancelled
// they answer again.
void TestWindow::busyKeyIgnoresTheUser()
{
    // The slave side can be opened, so the probe finds COM1, but nothing reads or answers on the
    // other side. The upload therefore waits on its first line for as long as the test needs.
    CPtyPair silentLine;
    CProgramState::Reset({silentLine.SlavePath()});
    CreateFrame();
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
    QTemporaryDir folder;
    const QString strPath = folder.filePath(QStringLiteral("busy.tvk"));
    QVERIFY(CProjectFile::SaveProject(strPath, CProject()).Succeeded());
    // Upload asks for the project file through the same open dialog as File Open, so this answer
    // names the file to send.
    m_pInteraction->m_strOpenAnswer = strPath;
    CMainButton& key = View().m_keys[4];
    // The hover face is put on before the upload starts, so that the later Leave has something to
    // take away.
    Hover(key);
    QTRY_VERIFY(key.m_bHover);

    View().OnUpload();
    QVERIFY(AppSession().IsBusy());
    // While the session is busy, leaving the key must not change it: both flags stay set. Neither
    // the hovered key nor another one opens its dialog when clicked.
    Leave(key);
    QVERIFY(key.m_bHover);
    QVERIFY(key.m_bTracking);
    QTest::mouseClick(&key, Qt::LeftButton);
    QTest::mouseClick(&View().m_keys[6], Qt::LeftButton);
    QVERIFY(m_pInteraction->m_dialogsRun.isEmpty());

    auto* pProgress = m_pFrame->findChild<CUploadProgressDlg*>();
    QVERIFY(pProgress);
    pProgress->reject();
    QTRY_VERIFY(!AppSession().IsBusy());
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload cancelled before line 1 of 25.")});
    QTest::mouseClick(&key, Qt::LeftButton);
    // Exactly one dialog: the two clicks made while busy were dropped, not kept for later.
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), 1);
}

void TestWindow::keyFace_data()
{
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QColor>("top");
    QTest::newRow("idle") << false << QColor(255, 255, 255);
    QTest::newRow("hovered") << true << QColor(255, 0, 255);
}

void TestWindow::keyFace()
{
    QFETCH(bool, hover);
    QFETCH(QColor, top);
    CreateFrame();
    CMainButton& key = View().m_keys[4];
    key.m_bHover = hover;
    const QImage face = key.grab().toImage();
    // Column 45 is looked at near the right edge, in the first and the last row of the 50 by 50
    // key. The top changes from white to magenta with the hover, while the bottom is green in both
    // states, so a wrong gradient shows at one end at least.
    QVERIFY2(IsNear(face.pixelColor(45, 0), top), qPrintable(face.pixelColor(45, 0).name()));
    QVERIFY2(IsNear(face.pixelColor(45, 49), QColor(0, 255, 0)), qPrintable(face.pixelColor(45, 49).name()));
    int nRed = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QColor pixel = face.pixelColor(x, y);
            // Picks out the digits: strong red with little green and blue. White, magenta and
            // green fail one of the three conditions, so the face's own colours are not counted.
            if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90) {
                QVERIFY2(QRect(1, 1, 9, 9).contains(x, y), "the key number stays in its box");
                ++nRed;
            }
        }
    }
    // Guards the loop above, which would also pass if no number were drawn at all.
    QVERIFY(nRed > 3);
}

void TestWindow::fontChoice_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The height is the size in pixels at 96 dots per inch, rounded and made negative, as a
    // LOGFONT writes a character height: 12 pt gives 12 * 96 / 72 = 16, so -16, and 8 pt gives
    // 10.67, so -11. The width is the size in whole points with the fraction dropped: 10.5 gives
    // 10.
    QTest::newRow("12 pt") << 12.0 << 12 << -16;
    QTest::newRow("10.5 pt") << 10.5 << 10 << -14;
    QTest::newRow("8 pt") << 8.0 << 8 << -11;
}

void TestWindow::fontChoice()
{
    QFETCH(double, points);
    QFETCH(int, width);
    QFETCH(int, height);
    CreateFrame();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(points);
    chosen.setUnderline(true);
    chosen.setBold(true);
    // The scripted answer to the font dialog, font and colour together. Without one the dialog
    // counts as cancelled, which the next test relies on.
    m_pInteraction->m_fontAnswer = qMakePair(chosen, QColor(0, 0, 128));
    View().OnFont();
    const CProject& project = AppSession().m_document.Project();
    QCOMPARE(project.m_lfKeyLabel.lfWidth, width);
    QCOMPARE(project.m_lfKeyLabel.lfHeight, height);
    QCOMPARE(project.m_lfKeyLabel.lfUnderline, quint8(1));
    // 700 is the LOGFONT weight for bold. Underline and weight are set on the chosen font so that
    // both have to travel through the conversion.
    QCOMPARE(project.m_lfKeyLabel.lfWeight, 700);
    QCOMPARE(project.m_lfKeyLabel.FaceName(), QByteArray("DejaVu Sans"));
    QCOMPARE(project.m_crKeyLabel, MakeColorRef(0, 0, 128));
}

void TestWindow::fontCancelChangesNothing()
{
    CreateFrame();
    // A colour other than the default, so that a reset to defaults would show as well as a change.
    AppSession().m_document.SetKeyLabelFont(CLogFont::KeyLabelDefault(), MakeColorRef(1, 2, 3));
    View().OnFont();
    QCOMPARE(AppSession().m_document.Project().m_lfKeyLabel, CLogFont::KeyLabelDefault());
    QCOMPARE(AppSession().m_document.Project().m_crKeyLabel, MakeColorRef(1, 2, 3));
    // The dialog must be offered a usable size even though the stored height is negative: turned
    // back into pixels at 96 dots per inch it has to be above 0.
    QCOMPARE(qRound(m_pInteraction->m_fontOffered.pointSizeF() * 96 / 72) > 0, true);
}

void TestWindow::informationWithoutPortShowsNotice_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("notice");
    QTest::newRow("Version") << CMenuButton::kVersionItem << false << QStringLiteral("Please Choosed Com Opend");
    QTest::newRow("Protocol") << CMenuButton::kKeyParamsItem << false << QStringLiteral("Please Choosed Com Opend");
    QTest::newRow("Version, Chinese") << CMenuButton::kVersionItem << true << QStringLiteral("请选择要打开的串口!");
}

void TestWindow::informationWithoutPortShowsNotice()
{
    QFETCH(QString, item);
    QFETCH(bool, chinese);
    QFETCH(QString, notice);
    CreateFrame();
    if (chinese)
        View().OnChinese();
    // The item is triggered in the English menu even when the window is Chinese. Both menus lead
    // to the same commands, and the notice takes its language from the session at the time it is
    // shown.
    CMenuButton::FindItem(View().m_btnFunction.m_menuEnglish, item)->trigger();
    QTRY_COMPARE(m_pInteraction->m_notices, QStringList{notice});
    // Without a port the information dialog must not appear behind the notice.
    QVERIFY(m_pInteraction->m_dialogsRun.isEmpty());
}

void TestWindow::saveThenOpenRestoresTheProject()
{
    QTemporaryDir folder;
    CreateFrame();
    CLogFont font = CLogFont::KeyLabelDefault();
    font.SetFaceName("DejaVu Serif");
    font.lfItalic = 1;
    AppSession().m_document.SetKeyLabelFont(font, MakeColorRef(200, 10, 30));
    EditKey(0, [](CKeyRecord& key) {
        // Key labels are stored as bytes in the program's code page, so a Chinese label also tests
        // the way to the file and back. The edits touch font, colour, label, both commands, group
        // and rate, so that a field lost on the way shows in the comparison.
        key.m_strLabel = CCodePage::FromUnicode(QStringLiteral("投影机"));
        key.m_strCommand = "PJ ON";
        key.m_nGroup = 4;
    });
    EditKey(20, [](CKeyRecord& key) { key.m_strCommand2 = "VOL-"; });
    EditKey(22, [](CKeyRecord& key) { key.m_nBaudIndex = 6; });
    const CProject saved = AppSession().m_document.Project();
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("room 12.tvk"));
    View().OnFileSave();
    QVERIFY(m_pInteraction->m_messages.isEmpty());

    // Starts over with a fresh session and window. The check after it matters: only because the
    // new project differs from the saved one does the equality further down prove that the file
    // was read.
    CProgramState::Reset();
    CreateFrame();
    QVERIFY(!(AppSession().m_document.Project() == saved));
    m_pInteraction->m_strOpenAnswer = m_pInteraction->m_strSaveAnswer;
    View().OnFileOpen();
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QVERIFY(AppSession().m_document.Project() == saved);
    QCOMPARE(m_pFrame->windowFilePath(), m_pInteraction->m_strSaveAnswer);
    // "[*]" is the place where Qt shows a star while the window is modified; windowTitle returns
    // it as written, unlike ShownTitle.
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("room 12.tvk[*] – HARVOK - DELVA"));
    QVERIFY(!m_pFrame->isWindowModified());
}

void TestWindow::fileDialogsAskForProjects()
{
    CreateFrame();
    // No answers are set, so both dialogs count as cancelled. The requests are recorded all the
    // same, in the order of the calls: Save first, Open second.
    View().OnFileSave();
    View().OnFileOpen();
    QCOMPARE(m_pInteraction->m_fileRequests.size(), 2);
    const CInteraction::FileRequest save = m_pInteraction->m_fileRequests[0];
    QCOMPARE(save.strInitialName, QStringLiteral("default.tvk"));
    QCOMPARE(save.strDefaultSuffix, QStringLiteral("tvk"));
    QVERIFY(save.strFilter.contains(QStringLiteral("*.tvk")));
    const CInteraction::FileRequest open = m_pInteraction->m_fileRequests[1];
    QVERIFY(open.strInitialName.isEmpty());
    QCOMPARE(open.strFilter, QStringLiteral("(*.tvk)"));
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

void TestWindow::rejectedFileIsReportedAndChangesNothing()
{
    QTemporaryDir folder;
    const QString strPath = folder.filePath(QStringLiteral("short.tvk"));
    QFile damaged(strPath);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Thirty bytes are too few for a project. Reading fails, and the comparison at the end shows
    // that nothing of the file reached the document.
    damaged.write(QByteArray(30, '\x07'));
    damaged.close();
    CreateFrame();
    const CProject before = AppSession().m_document.Project();
    m_pInteraction->m_strOpenAnswer = strPath;
    View().OnFileOpen();
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("short.tvk")));
    QVERIFY(AppSession().m_document.Project() == before);
}

void TestWindow::failedSaveIsReported()
{
    QTemporaryDir folder;
    CreateFrame();
    // The folder does not exist, so the file cannot be created. The failure has to reach the user
    // with the file's name in it.
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("no-such-folder/x.tvk"));
    View().OnFileSave();
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("x.tvk")));
}

// In the window's language, with the labels as they are on screen.
void TestWindow::exportReportWritesTheKeysOnScreen()
{
    QTemporaryDir folder;
    CreateFrame();
    View().OnChinese();
    // The label is changed through the document and not in the key dialog, so the report must take
    // it from there, in Chinese characters.
    CKeyRecord key01 = AppSession().m_document.Key(0);
    key01.m_strLabel = CCodePage::FromUnicode(QStringLiteral("投影机"));
    AppSession().m_document.ReplaceKey(0, key01);
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("room.pdf"));
    View().OnExportReport();
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QCOMPARE(m_pInteraction->m_fileRequests.last().strDefaultSuffix, QStringLiteral("pdf"));
    QProcess pdftotext;
    // The report is read back with the pdftotext program, which must be installed for this test;
    // "-" makes it write to its standard output. Finding the characters shows that they are in the
    // PDF as text and not just as shapes.
    pdftotext.start(QStringLiteral("pdftotext"), {m_pInteraction->m_strSaveAnswer, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    const QString strText = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(strText.contains(QStringLiteral("项目报告")), qPrintable(strText));
    QVERIFY(strText.contains(QStringLiteral("投影机")));
}

void TestWindow::failedReportKeepsTheEarlierFile()
{
    QTemporaryDir folder;
    const QString strFifo = folder.filePath(QStringLiteral("room.pdf"));
    // A FIFO stands where the report should go. It cannot be replaced by accident without notice:
    // after the failed export the path must still exist and still not be a regular file.
    QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    CreateFrame();
    m_pInteraction->m_strSaveAnswer = strFifo;
    View().OnExportReport();
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(m_pInteraction->m_messages[0].startsWith(QStringLiteral("Writing the report failed.")),
             qPrintable(m_pInteraction->m_messages[0]));
    QVERIFY(QFileInfo(strFifo).exists() && !QFileInfo(strFifo).isFile());
}

void TestWindow::commandLineProjectIsOpened()
{
    QTemporaryDir folder;
    const QString strPath = folder.filePath(QStringLiteral("lobby.tvk"));
    CProject project;
    project.m_keys[4].m_strCommand = "SCREEN DOWN";
    project.m_crKeyLabel = MakeColorRef(0, 0, 255);
    QVERIFY(CProjectFile::SaveProject(strPath, project).Succeeded());

    CTOVIKApp& app = *CTOVIKApp::Instance();
    // Starts the program as main would, with the program's name first and the file second. The
    // application makes its own window, so the checks go through app.MainWindow().
    app.InitInstance({QStringLiteral("delva"), strPath});
    QVERIFY(app.MainWindow());
    QCOMPARE(app.MainWindow()->View()->m_keys[4].Record().m_strCommand, QByteArray("SCREEN DOWN"));
    QCOMPARE(AppSession().m_document.Project().m_crKeyLabel, MakeColorRef(0, 0, 255));
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

void TestWindow::unreadableCommandLineProjectIsReported()
{
    CTOVIKApp& app = *CTOVIKApp::Instance();
    app.InitInstance({QStringLiteral("delva"), QStringLiteral("/no/such/room.tvk")});
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("room.tvk")));
    // After a failed start-up file the window opens with the default project, not with a half-read
    // one.
    QVERIFY(AppSession().m_document.Project() == CProject());
}

void TestWindow::fifoProjectIsRefusedWithoutWaiting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("command line") << QStringLiteral("command line");
    QTest::newRow("File Open") << QStringLiteral("open");
    QTest::newRow("Upload's file") << QStringLiteral("upload");
}

// A project that is a FIFO nobody writes to: the window refuses it at once,
// saying why, and its thread goes on answering. Were it to wait in open(),
// a writer comes after a few seconds so that the test ends, failed.
void TestWindow::fifoProjectIsRefusedWithoutWaiting()
{
    QFETCH(QString, how);
    QTemporaryDir folder;
    const QString strFifo = folder.filePath(QStringLiteral("room.tvk"));
    QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    std::atomic<bool> bDone = false;
    // Opening a FIFO for reading waits until a writer comes. Should the window do that, this
    // thread supplies the writer after 5 seconds, and the time limit below then fails the test
    // instead of leaving it hanging. The flag is atomic because two threads use it.
    std::thread unblocker([&] {
        const QDeadlineTimer deadline(5s);
        while (!bDone && !deadline.hasExpired())
            std::this_thread::sleep_for(20ms);
        // With O_NONBLOCK this open succeeds only if somebody waits at the reading end; otherwise
        // it fails at once, so the helper thread cannot get stuck itself.
        const int nWriter = ::open(QFile::encodeName(strFifo).constData(), O_WRONLY | O_NONBLOCK);
        if (nWriter >= 0)
            ::close(nWriter);
    });
    // The checks below leave the function when they fail, and a std::thread destroyed before it is
    // joined ends the program. The guard therefore raises the flag and joins on every way out, and
    // on the good way it spares the 5 seconds.
    const auto joinUnblocker = qScopeGuard([&] {
        bDone = true;
        unblocker.join();
    });
    // Counts turns of the event loop. If it still rises after the refusal, the window's thread
    // goes on answering.
    int nTicks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&nTicks] { ++nTicks; });
    ticker.start(10ms);
    QElapsedTimer elapsed;
    elapsed.start();
    if (how == QLatin1String("command line")) {
        CTOVIKApp::Instance()->InitInstance({QStringLiteral("delva"), strFifo});
    } else {
        CreateFrame();
        m_pInteraction->m_strOpenAnswer = strFifo;
        if (how == QLatin1String("open")) {
            View().OnFileOpen();
        } else {
            // No port was found, and Upload asks for one before it asks for the file. The name is
            // set by hand to get past that point and cleared again afterwards.
            AppSession().m_strPort = QStringLiteral("COM1");
            View().OnUpload();
            AppSession().m_strPort.clear();
        }
    }
    // Far below the 5 seconds of the helper thread, so a wait that was ended from outside cannot
    // pass for a prompt refusal.
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QTRY_VERIFY(nTicks > 0);
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(m_pInteraction->m_messages[0].startsWith(QStringLiteral("The project file is not a regular file")),
             qPrintable(m_pInteraction->m_messages[0]));
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("room.tvk")));
    QVERIFY(AppSession().m_document.Project() == CProject());
    QVERIFY(!AppSession().IsBusy());
}

// Turns one word of the table into what the user would do. Names it does not know are taken as a
// script for a key dialog. No step may raise a message; a failure here is recorded, though the
// calling test carries on with its next line.
void TestWindow::RunStep(const QString& strStep)
{
    const QString strFile = m_folder.filePath(QStringLiteral("steps.tvk"));
    if (strStep == QLatin1String("Chinese")) {
        View().OnChinese();
    } else if (strStep == QLatin1String("English")) {
        View().OnEnglish();
    } else if (strStep == QLatin1String("Font")) {
        m_pInteraction->m_fontAnswer = qMakePair(QFont(QStringLiteral("DejaVu Serif")), QColor(Qt::blue));
        View().OnFont();
    } else if (strStep == QLatin1String("Save file")) {
        m_pInteraction->m_strSaveAnswer = strFile;
        View().OnFileSave();
    } else if (strStep == QLatin1String("Open file")) {
        m_pInteraction->m_strOpenAnswer = strFile;
        View().OnFileOpen();
    } else if (strStep == QLatin1String("Open odd file")) {
        // Values no dialog would store: the dialog shows the first entry of
        // each list, and keeps the ordinary key's second command from sight.
        CProject odd;
        odd.m_keys[4].m_nGroup = 9;
        odd.m_keys[4].m_nBaudIndex = 5;
        odd.m_keys[4].m_strCommand2 = "HIDDEN";
        odd.m_keys[18].m_nGroup = 3;
        odd.m_keys[21].m_nBaudIndex = 0;
        odd.m_keys[21].m_strLabel = CCodePage::FromUnicode(QStringLiteral("设定全局波特率"));
        odd.m_keys[22].m_nGroup = 7;
        QVERIFY(CProjectFile::SaveProject(strFile, odd).Succeeded());
        m_pInteraction->m_strOpenAnswer = strFile;
        View().OnFileOpen();
    } else {
        // Split at single blanks, so a value in a script cannot contain one.
        RunKeyDialog(strStep.split(QLatin1Char(' ')));
    }
    QVERIFY2(m_pInteraction->m_messages.isEmpty(), qPrintable(strStep));
}

// "key 05 label=Proj group=3 Save": clicks key 05, changes the named
// fields, then presses Save, or leaves with Cancel.
void TestWindow::RunKeyDialog(const QStringList& words)
{
    QCOMPARE(words.constFirst(), QStringLiteral("key"));
    const QString strKeyNo = words.at(1);
    const auto& table = CPanelKeys::Table();
    // The script names the key by its number, the view by its place. The table links the two: the
    // place found for "27" is 21, which is also the index of the key that is clicked.
    const auto place = std::find_if(table.begin(), table.end(), [&](const CPanelKeys::Key& key) {
        return strKeyNo == QLatin1String(key.pszKeyNo);
    });
    QVERIFY(place != table.end());
    // Runs while the click below is being handled. The cast relies on the key dialog being the one
    // dialog a key click opens.
    m_pInteraction->m_fnRunModal = [&words](QDialog& dialog) {
        auto& keyDialog = static_cast<CKeyParamDlg&>(dialog);
        // The words between the key number and the closing Save or Cancel. "key 05 label=Proj
        // group=3 Save" has five, so two are taken, from the third on. Scripts count groups and
        // rates from 1 and the drop-downs from 0, so group=3 selects index 2.
        for (const QString& strWord : words.mid(2, words.size() - 3)) {
            // Takes everything after the first "=", so a value may hold further ones.
            const QString strValue = strWord.section(QLatin1Char('='), 1);
            if (strWord.startsWith(QLatin1String("label=")))
                keyDialog.m_editLabel->setText(strValue);
            else if (strWord.startsWith(QLatin1String("command2=")))
                keyDialog.m_editCommand2->setText(strValue);
            else if (strWord.startsWith(QLatin1String("group=")))
                keyDialog.m_cbGroup->setCurrentIndex(strValue.toInt() - 1);
            else if (strWord.startsWith(QLatin1String("rate=")))
                keyDialog.m_cbBaud->setCurrentIndex(strValue.toInt() - 1);
        }
        if (words.constLast() == QLatin1String("Save"))
            QTest::mouseClick(keyDialog.findChild<QPushButton*>(QStringLiteral("1024")), Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(&View().m_keys[place - table.begin()], Qt::LeftButton);
    // The hook refers to the caller's list of words, which may be gone once this returns.
    m_pInteraction->m_fnRunModal = nullptr;
}

void TestWindow::asksToSaveOnlyAfterAnEdit_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing done") << QStringList() << false;
    QTest::newRow("language switched") << QStringList{QStringLiteral("Chinese")} << false;
    QTest::newRow("language switched back") << QStringList{QStringLiteral("Chinese"), QStringLiteral("English")}
                                            << false;
    // These keys cover the different forms of the dialog: one command, two commands, and the two
    // rate keys. For each, Save without an edit must leave the project unmodified, in both
    // languages.
    for (const char* pszKey : {"05", "19", "20", "21", "27", "28"}) {
        QTest::addRow("Save, nothing edited, key %s", pszKey) << QStringList{QStringLiteral("key %1 Save").arg(QLatin1String(pszKey))} << false;
        QTest::addRow("Save, nothing edited, key %s, in Chinese", pszKey)
            << QStringList{QStringLiteral("Chinese"), QStringLiteral("key %1 Save").arg(QLatin1String(pszKey))}
            << false;
    }
    // The odd values have no entry in the dialog's lists, so the dialog shows something else than
    // the record holds. Saving without an edit must keep what was there, or the project would
    // count as changed.
    QTest::newRow("odd file, Save with nothing edited")
        << QStringList{QStringLiteral("Open odd file"), QStringLiteral("key 05 Save"), QStringLiteral("key 19 Save"),
                       QStringLiteral("key 27 Save"), QStringLiteral("key 28 Save"), QStringLiteral("English")}
        << false;
    QTest::newRow("typed, then Cancel") << QStringList{QStringLiteral("key 05 label=Proj Cancel")} << false;
    QTest::newRow("label") << QStringList{QStringLiteral("key 05 label=Proj Save")} << true;
    QTest::newRow("group") << QStringList{QStringLiteral("key 05 group=3 Save")} << true;
    QTest::newRow("second command") << QStringList{QStringLiteral("key 21 command2=UP Save")} << true;
    QTest::newRow("all areas' rate") << QStringList{QStringLiteral("key 27 rate=6 Save")} << true;
    QTest::newRow("area") << QStringList{QStringLiteral("key 28 group=3 Save")} << true;
    QTest::newRow("font") << QStringList{QStringLiteral("Font")} << true;
    // The second Save puts the old label back, and nothing is asked. Whether the project is
    // modified is thus judged by its content, not by the number of edits made.
    QTest::newRow("label put back") << QStringList{QStringLiteral("key 05 label=Proj Save"), QStringLiteral("key 05 label=5 Save")}
                                    << false;
    QTest::newRow("edited, then saved") << QStringList{QStringLiteral("key 05 label=Proj Save"), QStringLiteral("Save file")}
                                        << false;
    QTest::newRow("saved in Chinese, shown in English")
        << QStringList{QStringLiteral("Chinese"), QStringLiteral("Save file"), QStringLiteral("English")} << false;
    QTest::newRow("edited, saved, opened, edited")
        << QStringList{QStringLiteral("key 05 group=4 Save"), QStringLiteral("Save file"), QStringLiteral("Open file"),
                       QStringLiteral("key 05 group=2 Save")}
        << true;
}

// Closing the window and Open ask whether to save only when the user has
// changed something since the last Open or Save, not when the language, or
// a Save in the key dialog with nothing edited, touched the keys.
void TestWindow::asksToSaveOnlyAfterAnEdit()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, asks);
    CreateFrame();
    for (const QString& strStep : std::as_const(steps))
        RunStep(strStep);
    // Cancel keeps the window and the project in place after the first question, so that the
    // second command can ask again. The open answer is cleared so that Open loads nothing when it
    // does not ask.
    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice::Cancel;
    m_pInteraction->m_strOpenAnswer.clear();
    QCOMPARE(AppSession().m_document.IsModified(), asks);
    m_pFrame->close();
    View().OnFileOpen();
    // Close and Open each ask once, hence two questions or none.
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), asks ? 2 : 0);
}

void TestWindow::baudKeyLabelsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("allAreas");
    QTest::addColumn<QString>("oneArea");
    QTest::newRow("English") << false << QStringLiteral("Set All Baud Rate") << QStringLiteral("Set Group Baud Rate");
    QTest::newRow("Chinese") << true << QStringLiteral("设定全局波特率") << QStringLiteral("设定区域波特率");
}

// The baud-rate keys show, open their dialog with and save the label of
// the language, whatever the project held; the other keys keep theirs.
void TestWindow::baudKeyLabelsFollowTheLanguage()
{
    QFETCH(bool, chinese);
    QFETCH(QString, allAreas);
    QFETCH(QString, oneArea);
    const QString strFile = m_folder.filePath(QStringLiteral("labels.tvk"));
    CProject other;
    // A foreign label on one rate key and none on the other; both must give way to the language's
    // label. The label of key 05 is the user's own and has to stay.
    other.m_keys[21].m_strLabel = "Old words";
    other.m_keys[22].m_strLabel.clear();
    other.m_keys[4].m_strLabel = "Proj";
    QVERIFY(CProjectFile::SaveProject(strFile, other).Succeeded());
    CreateFrame();
    QVERIFY(View().LoadProject(strFile));
    const QImage before = View().m_keys[21].grab().toImage();
    if (chinese)
        View().OnChinese();
    // Opposite expectations in one line: the picture of the key changes in the Chinese row and
    // must stay the same in the English one.
    QCOMPARE(View().m_keys[21].grab().toImage() == before, !chinese);

    QStringList shownInDialog;
    m_pInteraction->m_fnRunModal = [&shownInDialog](QDialog& dialog) {
        shownInDialog << static_cast<CKeyParamDlg&>(dialog).m_editLabel->text();
        return int(QDialog::Rejected);
    };
    // The order of the clicks gives the order in the list: key 27, key 28, then key 05.
    for (int nKey : {21, 22, 4})
        QTest::mouseClick(&View().m_keys[nKey], Qt::LeftButton);
    QCOMPARE(shownInDialog, (QStringList{allAreas, oneArea, QStringLiteral("Proj")}));

    m_pInteraction->m_strSaveAnswer = strFile;
    View().OnFileSave();
    CProject saved;
    // Read back from the disk, since the labels on screen alone would not show what was written.
    // The stale labels of the file are replaced by those of the language, yet the document does
    // not count as modified.
    QVERIFY(CProjectFile::LoadProject(strFile, saved).Succeeded());
    QCOMPARE(CCodePage::ToUnicode(saved.m_keys[21].m_strLabel), allAreas);
    QCOMPARE(CCodePage::ToUnicode(saved.m_keys[22].m_strLabel), oneArea);
    QCOMPARE(saved.m_keys[4].m_strLabel, QByteArray("Proj"));
    QVERIFY(!AppSession().m_document.IsModified());
}

// Tells menus apart by address, because both language versions of a caption exist side by side. An
// unknown menu gives an empty name, which fails the comparison.
QString TestWindow::MenuName(const QMenu* pMenu)
{
    for (const CMenuButton* pCaption : {&View().m_btnFile, &View().m_btnFunction, &View().m_btnHelp}) {
        if (pMenu == &pCaption->m_menuEnglish)
            return pCaption->objectName();
        if (pMenu == &pCaption->m_menuChinese)
            return pCaption->objectName() + QStringLiteral(" (Chinese)");
    }
    return QString();
}

void TestWindow::captionMenusFromTheKeyboard_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("menus");
    const QString strFile = QStringLiteral("File");
    const QString strFunction = QStringLiteral("Function");
    const QString strHelp = QStringLiteral("Help");
    QTest::newRow("Alt+F") << false << QStringList{QStringLiteral("Alt+F")} << QStringList{strFile};
    QTest::newRow("F10") << false << QStringList{QStringLiteral("F10")} << QStringList{strFile};
    QTest::newRow("Alt+H") << false << QStringList{QStringLiteral("Alt+H")} << QStringList{strHelp};
    // File and Function share the letter F, so a further Alt+F moves on to the other one, and then
    // back.
    QTest::newRow("Alt+F again moves to Function, then back")
        << false << QStringList{QStringLiteral("Alt+F"), QStringLiteral("Alt+F"), QStringLiteral("Alt+F")}
        << QStringList{strFile, strFunction, strFile};
    QTest::newRow("Alt+H in a menu") << false << QStringList{QStringLiteral("Alt+F"), QStringLiteral("Alt+H")}
                                     << QStringList{strFile, strHelp};
    // On Function's first item, a submenu, Right opens the submenu.
    QTest::newRow("Right") << false << QStringList{QStringLiteral("F10"), QStringLiteral("Right")}
                           << QStringList{strFile, strFunction};
    // Help is the last caption, so Right goes on to File; from File, Left goes to Help in the same
    // way.
    QTest::newRow("Right goes round") << false << QStringList{QStringLiteral("Alt+H"), QStringLiteral("Right")}
                                      << QStringList{strHelp, strFile};
    QTest::newRow("Left goes round")
        << false
        << QStringList{QStringLiteral("Alt+F"), QStringLiteral("Left"), QStringLiteral("Left"), QStringLiteral("Left")}
        << QStringList{strFile, strHelp, strFunction, strFile};
    QTest::newRow("F10 closes") << false << QStringList{QStringLiteral("Alt+F"), QStringLiteral("F10")}
                                << QStringList{strFile};
    QTest::newRow("Chinese") << true << QStringList{QStringLiteral("Alt+F"), QStringLiteral("Alt+F")}
                             << QStringList{strFile + QStringLiteral(" (Chinese)"), strFunction + QStringLiteral(" (Chinese)")};
}

// Drops each menu for real, so that it takes the keys while it is open, and
// presses the next key in it (Escape when none is left).
class CKeyboardMenuInteraction : public CScriptedInteraction
{
public:
    QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override
    {
        // Recorded here because the call below goes past the scripted version, which would
        // otherwise have kept the list.
        m_menusDropped << &menu;
        // One key for each menu, queued before the popup starts its own event loop. A key that
        // leads to the next caption brings this function up again for that menu; when the list has
        // run out, Escape closes the last one, so the test cannot stay inside a popup.
        QTimer::singleShot(0, &menu, [this, &menu] {
            const QKeyCombination key = m_keys.isEmpty() ? QKeyCombination(Qt::Key_Escape)
                                                         : QKeySequence::fromString(m_keys.takeFirst())[0];
            QTest::keyClick(&menu, key.key(), key.keyboardModifiers());
        });
        return CInteraction::PopupMenu(menu, globalPos);
    }

    // Filled by the test before its first key press and used up from the front.
    QStringList m_keys;
};

// The first key goes to the window, each later one to the menu it opened.
void TestWindow::captionMenusFromTheKeyboard()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, menus);
    CreateFrame();
    if (chinese)
        View().OnChinese();
    ShowFrame();
    // Made after the frame and its interaction, so it receives the menus from now on. The first
    // key is left out of its list, since no menu is open yet to take it.
    CKeyboardMenuInteraction keyboard;
    keyboard.m_keys = keys.mid(1);
    const QKeyCombination first = QKeySequence::fromString(keys.constFirst())[0];
    QTest::keyClick(m_pFrame.get(), first.key(), first.keyboardModifiers());
    QTRY_COMPARE(keyboard.m_menusDropped.size(), menus.size());
    // Gives one menu too many the time to appear. The wait above ends as soon as the expected
    // number is reached and would miss it.
    QTest::qWait(50);
    QStringList dropped;
    for (const QMenu* pMenu : std::as_const(keyboard.m_menusDropped))
        dropped << MenuName(pMenu);
    QCOMPARE(dropped, menus);
}

void TestWindow::informationFromTheKeyboard_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("notice");
    QTest::newRow("English") << false << QStringLiteral("Please Choosed Com Opend");
    QTest::newRow("Chinese") << true << QStringLiteral("请选择要打开的串口!");
}

// F10, Right to Function, Return opens Infomation with Version chosen,
// Return chooses it: the same command as the mouse's, here the notice that
// no port is chosen.
void TestWindow::informationFromTheKeyboard()
{
    QFETCH(bool, chinese);
    QFETCH(QString, notice);
    CreateFrame();
    if (chinese)
        View().OnChinese();
    ShowFrame();
    // Declared before the timer that uses it, so it is still there when the timer is destroyed.
    QList<int> keys{Qt::Key_Right, Qt::Key_Return, Qt::Key_Return};
    QTimer driver;
    driver.setInterval(30);
    connect(&driver, &QTimer::timeout, [&keys] {
        // Asked anew on each tick, so a key goes to the submenu once that is open. Without a popup
        // no key is used up. After the last key Escape follows, which closes a menu that has
        // stayed open instead of leaving the test waiting in it.
        QWidget* pPopup = QApplication::activePopupWidget();
        if (pPopup)
            QTest::keyClick(pPopup, keys.isEmpty() ? Qt::Key_Escape : Qt::Key(keys.takeFirst()));
    });
    driver.start();
    // The menus drop for real and take the keys.
    struct RealMenus : CScriptedInteraction
    {
        QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override
        {
            // Goes straight to the real popup. The scripted version would open nothing, and the
            // timer would find no popup to send keys to.
            return CInteraction::PopupMenu(menu, globalPos);
        }
    } menus;
    Press(QStringLiteral("F10"));
    QTRY_COMPARE(menus.m_notices, QStringList{notice});
    // Shows that the notice came after all three keys and not from a shorter way.
    QVERIFY(keys.isEmpty());
    QVERIFY(menus.m_dialogsRun.isEmpty());
}

// Tab reaches the captions and then the keys as one stop; the arrows move
// over the picture; Enter opens the key's dialog, whose fields are named by
// their labels; the focus comes back to the key, and Tab leaves the keys.
void TestWindow::keysFromTheKeyboard()
{
    CreateFrame();
    ShowFrame();
    const auto press = [this](Qt::Key key) {
        // Keys go to the widget that has the focus, as they do for a user, and to the window when
        // none has. The name of the widget focused afterwards is the result.
        QWidget* pTarget = QApplication::focusWidget() ? QApplication::focusWidget() : m_pFrame.get();
        QTest::keyClick(pTarget, key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    QStringList tabbed;
    // Stops at key01 or after eight presses, so a broken tab order ends the loop too. Only the
    // last four stops are compared, whatever had the focus before.
    while (tabbed.size() < 8 && !tabbed.contains(QStringLiteral("key01")))
        tabbed << press(Qt::Key_Tab);
    QCOMPARE(tabbed.mid(tabbed.size() - 4),
             (QStringList{QStringLiteral("File"), QStringLiteral("Function"), QStringLiteral("Help"),
                          QStringLiteral("key01")}));
    QStringList walked;
    // Starts at key01, the first of a row of four with key05 below it. Down and twice Right lead
    // to key07, Up to key03, Down back to key07, and twice Left to key05, where the rest of the
    // test stays.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                        Qt::Key_Left})
        walked << press(key);
    QCOMPARE(walked, (QStringList{QStringLiteral("key05"), QStringLiteral("key06"), QStringLiteral("key07"),
                                  QStringLiteral("key03"), QStringLiteral("key07"), QStringLiteral("key06"),
                                  QStringLiteral("key05")}));
    CMainButton& key05 = View().m_keys[4];
    // Taken while the key has the focus, to be compared with its picture after the focus has gone.
    const QImage focused = key05.grab().toImage();

    QStringList dialog;
    m_pInteraction->m_fnRunModal = [&dialog](QDialog& shown) {
        auto& keyDialog = static_cast<CKeyParamDlg&>(shown);
        dialog << keyDialog.m_editLabel->text();
        for (QWidget* pField : keyDialog.findChildren<QWidget*>()) {
            if (pField->isHidden() || !(qobject_cast<QLineEdit*>(pField) || qobject_cast<QComboBox*>(pField)))
                continue;
            // A reader names a field by its label, a drop-down by the label
            // it is labelled by (on Linux its own name is its value).
            QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pField);
            const auto labels = pInterface->relations(QAccessible::Label);
            dialog << (qobject_cast<QComboBox*>(pField) && !labels.isEmpty()
                           ? labels.constFirst().first->text(QAccessible::Name)
                           : pInterface->text(QAccessible::Name));
        }
        return int(QDialog::Rejected);
    };
    press(Qt::Key_Return);
    // The label's text and the names of four fields. Opening the dialog a second time with Space
    // adds another five, hence ten below.
    QCOMPARE(dialog.size(), 5);
    QCOMPARE(dialog.constFirst(), QStringLiteral("5"));
    // A drop-down may report its current value as its name. "9600" and "1" are such values, so
    // finding them would mean that a field is not named by its label.
    for (const QString& strName : dialog.mid(1))
        QVERIFY2(!strName.isEmpty() && strName != QStringLiteral("9600") && strName != QStringLiteral("1"),
                 qPrintable(dialog.join(QLatin1Char('|'))));
    QCOMPARE(QApplication::focusWidget(), &key05);
    QCOMPARE(press(Qt::Key_Space), QStringLiteral("key05"));
    QCOMPARE(dialog.size(), 10);

    QCOMPARE(press(Qt::Key_Tab), QStringLiteral("File"));
    QVERIFY(key05.grab().toImage() != focused);
    // Going back leads to key05 and not to key01: as a single tab stop, the keys remember which of
    // them had the focus last.
    QCOMPARE(press(Qt::Key_Backtab), QStringLiteral("key05"));
}

// What a screen reader hears of a key: its number, label and group, its
// commands or what it sets; of a caption: a menu item with its caption, in
// a menu bar that stands among the panel's children in place of the
// captions; of a caption's menu: its title.
void TestWindow::keyNamesFollowProjectAndLanguage()
{
    CreateFrame();
    // Joins name and description with " | ", so that one comparison covers both.
    const auto heard = [](QWidget& widget) {
        QAccessibleInterface* pKey = QAccessible::queryAccessibleInterface(&widget);
        return pKey->text(QAccessible::Name) + QStringLiteral(" | ") + pKey->text(QAccessible::Description);
    };
    const QString allAreasEnglish = CInterfaceText::Load(CInterfaceText::kEnglishBase + CInterfaceText::AllBaudRateLabel);
    QCOMPARE(heard(View().m_keys[4]), QStringLiteral("Key 05, 5, group 1 | Command: no command"));
    QCOMPARE(heard(View().m_keys[19]),
             QStringLiteral("Key 20, - | First command: no command; second command: no command"));
    QCOMPARE(heard(View().m_keys[21]),
             QStringLiteral("Key 27, %1 | Sets the baud rate of every area to 9600").arg(allAreasEnglish));
    QAccessibleInterface* pFile = QAccessible::queryAccessibleInterface(&View().m_btnFile);
    QCOMPARE(pFile->role(), QAccessible::MenuItem);
    QCOMPARE(pFile->text(QAccessible::Name), QStringLiteral("File"));
    // Gathers the bar's name, its items and the titles of the current menus in one list, and adds
    // a word where the tree is wrong: an item whose parent or index does not lead back to it, or a
    // caption that is still a direct child of the panel. One comparison then checks names and
    // structure together.
    const auto menuBar = [this, pFile] {
        QAccessibleInterface* pBar = pFile->parent();
        QAccessibleInterface* pPanel = QAccessible::queryAccessibleInterface(&View());
        QStringList heardOfBar{pBar->text(QAccessible::Name)};
        for (int nItem = 0; nItem < pBar->childCount(); ++nItem) {
            QAccessibleInterface* pItem = pBar->child(nItem);
            heardOfBar << pItem->text(QAccessible::Name);
            if (pItem->parent() != pBar || pBar->indexOfChild(pItem) != nItem || pPanel->indexOfChild(pItem) != -1)
                heardOfBar << QStringLiteral("misplaced");
        }
        for (CMenuButton* pCaption : {&View().m_btnFile, &View().m_btnFunction, &View().m_btnHelp}) {
            // CurrentMenu is asked on each call, so the same function serves after the language
            // switch.
            QAccessibleInterface* pMenu = QAccessible::queryAccessibleInterface(&pCaption->CurrentMenu());
            heardOfBar << pMenu->text(QAccessible::Name);
            if (pMenu->role() != QAccessible::PopupMenu)
                heardOfBar << QStringLiteral("not a menu");
        }
        if (pBar->role() != QAccessible::MenuBar || pBar->parent() != pPanel || pPanel->indexOfChild(pBar) < 0)
            heardOfBar << QStringLiteral("not the panel's menu bar");
        return heardOfBar;
    };
    QCOMPARE(menuBar(), (QStringList{QStringLiteral("Menu bar"), QStringLiteral("File"), QStringLiteral("Function"),
                                     QStringLiteral("Help"), QStringLiteral("File"), QStringLiteral("Function"),
                                     QStringLiteral("Help")}));
    // Function shares File's letter: its menu is the second Alt+F, which a
    // reader also finds as the key of pressing the caption.
    QCOMPARE(heard(View().m_btnFunction), QStringLiteral("Function | Menu, Alt+F, Alt+F"));
    // A reader can also press a caption through its action. Here, too, the menu drops later from
    // the event loop, so its arrival is waited for.
    QAccessibleActionInterface* pPress = QAccessible::queryAccessibleInterface(&View().m_btnHelp)->actionInterface();
    QCOMPARE(pPress->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{QStringLiteral("Alt+H")});
    pPress->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_pInteraction->m_menusDropped.size(), 1);
    QCOMPARE(m_pInteraction->m_menusDropped.constLast(), &View().m_btnHelp.CurrentMenu());

    // A copy is changed, saved and loaded, so that the names have to follow a project that
    // replaces the old one whole. The rate in the sentence comes from the index: 4 is read as
    // 38400, and the default before it as 9600.
    CProject project = AppSession().m_document.Project();
    project.m_keys[4].m_strLabel = "Scr Up";
    project.m_keys[4].m_strCommand = "SCR UP";
    project.m_keys[4].m_nGroup = 2;
    project.m_keys[19].m_strCommand = "VOL-";
    project.m_keys[19].m_strCommand2 = "MIC-";
    project.m_keys[21].m_nBaudIndex = 4;
    const QString strFile = m_folder.filePath(QStringLiteral("names.tvk"));
    QVERIFY(CProjectFile::SaveProject(strFile, project).Succeeded());
    QVERIFY(View().LoadProject(strFile));
    QCOMPARE(heard(View().m_keys[4]), QStringLiteral("Key 05, Scr Up, group 2 | Command: SCR UP"));
    QCOMPARE(heard(View().m_keys[19]), QStringLiteral("Key 20, - | First command: VOL-; second command: MIC-"));
    QCOMPARE(heard(View().m_keys[21]),
             QStringLiteral("Key 27, %1 | Sets the baud rate of every area to 38400").arg(allAreasEnglish));

    // The same must hold for an edit of a single key, without a new project.
    EditKey(4, [](CKeyRecord& key) { key.m_nGroup = 3; });
    QCOMPARE(heard(View().m_keys[4]), QStringLiteral("Key 05, Scr Up, group 3 | Command: SCR UP"));

    View().OnChinese();
    QCoreApplication::processEvents();
    QCOMPARE(heard(View().m_keys[4]), QStringLiteral("按键 05，Scr Up，第 3 组 | 命令：SCR UP"));
    QCOMPARE(heard(View().m_keys[19]), QStringLiteral("按键 20，- | 第一条命令：VOL-；第二条命令：MIC-"));
    QCOMPARE(heard(View().m_keys[21]),
             QStringLiteral("按键 27，%1 | 将所有区域的波特率设为 38400")
                 .arg(CInterfaceText::Load(CInterfaceText::kChineseBase + CInterfaceText::AllBaudRateLabel)));
    QCOMPARE(pFile->text(QAccessible::Name),
             CInterfaceText::Load(CInterfaceText::kChineseBase + CInterfaceText::FileCaption));
    QStringList chineseBar{QStringLiteral("菜单栏")};
    // Twice the same three captions: first as items of the bar, then as titles of their menus, in
    // the order in which the list above is built.
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (CInterfaceText::Offset caption :
             {CInterfaceText::FileCaption, CInterfaceText::FunctionCaption, CInterfaceText::HelpCaption})
            chineseBar << CInterfaceText::Load(CInterfaceText::kChineseBase + caption);
    }
    QCOMPARE(menuBar(), chineseBar);
    View().OnEnglish();
    QCOMPARE(heard(View().m_keys[4]), QStringLiteral("Key 05, Scr Up, group 3 | Command: SCR UP"));
}

// About's title and button, a notice's button and the name a reader hears
// for it follow the language; the notice's own text is the caller's, and
// the notice is an alert.
void TestWindow::aboutAndNoticesFollowTheLanguage()
{
    CreateFrame();
    QStringList shown;
    m_pInteraction->m_fnRunModal = [&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        for (const QPushButton* pButton : dialog.findChildren<QPushButton*>())
            shown << pButton->text();
        return int(QDialog::Accepted);
    };
    // Builds a new notice for each call, so it takes the language current at that moment. It is
    // not shown; its texts and its accessible role can be read without that. The role enters the
    // list as "1" when it is an alert.
    const auto notice = [](const QString& strText) {
        CNoticeDlg dialog(strText, nullptr);
        QAccessibleInterface* pAlert = QAccessible::queryAccessibleInterface(&dialog);
        return QStringList{dialog.windowTitle(), dialog.m_staticText->text(),
                           dialog.findChild<QPushButton*>()->text(), pAlert->text(QAccessible::Name),
                           pAlert->text(QAccessible::Description),
                           QString::number(pAlert->role() == QAccessible::AlertMessage)};
    };
    View().OnAbout();
    QCOMPARE(shown, (QStringList{QStringLiteral("About  DELVA"), QStringLiteral("OK")}));
    QCOMPARE(notice(QStringLiteral("Upload Success!")),
             (QStringList{QString(), QStringLiteral("Upload Success!"), QStringLiteral("OK"), QStringLiteral("Notice"),
                          QStringLiteral("Upload Success!"), QStringLiteral("1")}));
    shown.clear();
    View().OnChinese();
    View().OnAbout();
    QCOMPARE(shown, (QStringList{QStringLiteral("关于 DELVA"), QStringLiteral("确定")}));
    QCOMPARE(notice(QStringLiteral("上传成功！")),
             (QStringList{QString(), QStringLiteral("上传成功！"), QStringLiteral("确定"), QStringLiteral("提示"),
                          QStringLiteral("上传成功！"), QStringLiteral("1")}));
}

void TestWindow::fileShortcuts_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("asks");
    QTest::newRow("Open") << QStringLiteral("Ctrl+O") << CMenuButton::kOpenItem << true;
    // Save asks nothing about the edit, since it is about to store it. The project is in no file
    // yet, so Save asks for a file name instead.
    QTest::newRow("Save") << QStringLiteral("Ctrl+S") << CMenuButton::kSaveItem << false;
    QTest::newRow("Exit") << QStringLiteral("Ctrl+Q") << CMenuButton::kExitItem << true;
    QTest::newRow("New") << QStringLiteral("Ctrl+N") << CMenuButton::kNewItem << true;
    QTest::newRow("Save As") << QStringLiteral("Ctrl+Shift+S") << CMenuButton::kSaveAsItem << false;
}

// Each shortcut does what its item does, and both menus show it. With an
// edit not saved, Open and Exit ask first (and are told Cancel); Save asks
// for the file.
void TestWindow::fileShortcuts()
{
    QFETCH(QString, keys);
    QFETCH(QString, item);
    QFETCH(bool, asks);
    CreateFrame();
    ShowFrame();
    int nChosen = 0;
    // Both menus show the shortcut, but the counter must end at 1: one of them alone may answer.
    // Two enabled actions with the same keys would be ambiguous to Qt, and neither would run.
    for (QMenu* pMenu : {&View().m_btnFile.m_menuEnglish, &View().m_btnFile.m_menuChinese}) {
        QAction* pItem = CMenuButton::FindItem(*pMenu, item);
        QCOMPARE(pItem->shortcut(), QKeySequence::fromString(keys));
        connect(pItem, &QAction::triggered, this, [&nChosen] { ++nChosen; });
    }
    RunStep(QStringLiteral("key 05 label=Proj Save"));
    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice::Cancel;
    const QKeyCombination key = QKeySequence::fromString(keys)[0];
    QTest::keyClick(m_pFrame.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(nChosen, 1);
    // Each row leads to exactly one question, about the edit or about the file, and the next line
    // tells which of the two it was.
    QTRY_COMPARE(m_pInteraction->m_saveQuestions.size() + m_pInteraction->m_fileRequests.size(), qsizetype(1));
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), asks ? 1 : 0);
    // Matters for Exit: after Cancel the window has to be still there.
    QVERIFY(m_pFrame->isVisible());
}

enum class TextPlace { Notice, MessageBox, InfoDialog, SitePanelDialog };

void TestWindow::textsFit_data()
{
    QTest::addColumn<TextPlace>("place");
    QTest::addColumn<bool>("chinese");
    for (bool bChinese : {false, true}) {
        const char* pszLanguage = bChinese ? "Chinese" : "English";
        QTest::addRow("notice, %s", pszLanguage) << TextPlace::Notice << bChinese;
        QTest::addRow("message box, %s", pszLanguage) << TextPlace::MessageBox << bChinese;
        QTest::addRow("information dialog, %s", pszLanguage) << TextPlace::InfoDialog << bChinese;
        QTest::addRow("site panel dialog, %s", pszLanguage) << TextPlace::SitePanelDialog << bChinese;
    }
}

// Every notice the program raises, the port failures with the longest
// names among them, shows whole: at 100 % here and, run by ctest, at 200 %;
// a screen reader meets every field named, and nothing the dialog hides.
void TestWindow::textsFit()
{
    QFETCH(TextPlace, place);
    QFETCH(bool, chinese);
    // A long device path, so that the port failure is a long text, and the port has to fail to
    // open. It is handed over before the frame is made, as the devices of COM1.
    const QString strDevice = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0");
    CProgramState::Reset({strDevice});
    CreateFrame();
    if (chinese)
        View().OnChinese();
    ShowFrame();
    QStringList cut;
    int nShown = 0;
    // Shows the dialog without its modal loop, measures it once it is on the screen, since sizes
    // are settled only then, and returns Accepted so that the calling code goes on.
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            cut << CutOffTexts(dialog) << MisheardChildren(*QAccessible::queryAccessibleInterface(&dialog));
            ++nShown;
        }
        return int(QDialog::Accepted);
    };
    CSerialPort port;
    QVERIFY(!port.Open(QStringLiteral("COM1")));
    const QString strPortFailure = CPortFailureText::Message(port.LastError());
    const QStringList texts = {
        AppSession().LoadText(CInterfaceText::ChoosePort),
        strPortFailure,
        CUploadLineText::LineEndRefusal("01", AppSession()),
        AppSession().LoadText(CInterfaceText::UploadStopped).arg(24).arg(25),
        AppSession().LoadText(CInterfaceText::UnsavedKeysQuestion),
    };
    switch (place) {
    case TextPlace::Notice:
        // Qualified, to build the real notice. The scripted version would keep the text and show
        // nothing that could be measured.
        for (const QString& strText : texts)
            m_pInteraction->CInteraction::ShowNotice(strText);
        break;
    case TextPlace::MessageBox:
        for (const QString& strText : texts)
            m_pInteraction->CInteraction::ShowMessage(strText);
        break;
    case TextPlace::InfoDialog:
        // The probe found no usable port, and without one Version ends in the notice. Choosing
        // COM1 by hand brings up the information dialog.
        AppSession().SelectComPort(1);
        View().OnVersion();
        break;
    case TextPlace::SitePanelDialog: {
        // With its longest refusal shown.
        const CSiteDraft draft;
        CSitePanelDlg dialog(AppSession(), draft, -1, m_pFrame.get());
        dialog.m_editName->setText(QStringLiteral("stage"));
        dialog.m_cbPort->setEditText(QStringLiteral("tcp://nowhere"));
        // OK is refused because of the port's address, so the dialog stays and shows its reason.
        // The text is checked before the dialog is run, to be sure that the long refusal is what
        // gets measured.
        dialog.m_btnOk->click();
        QVERIFY(dialog.m_staticRefusal->text().contains(QStringLiteral("tcp://")));
        m_pInteraction->RunModal(dialog);
        break;
    }
    }
    // Without this a dialog that was never exposed would pass, as the list of faults would be
    // empty.
    QVERIFY(nShown > 0);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

#include "tst_window.moc"

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a caller
// that compares two files should know that at least one of them has content.
QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A default project with one difference, the command of key 05, so that tests can tell files apart
// by it. A failed save is recorded as a failure of the running test, but returns only from here.
void WriteProject(const QString& strPath, const QByteArray& command)
{
    CProject project;
    project.m_keys[4].m_strCommand = command;
    QVERIFY(CProjectFile::SaveProject(strPath, project).Succeeded());
}

// Goes through EditKey like an edit by the user, so it marks the project as modified and can be
// undone.
void SetCommand(const QByteArray& command)
{
    EditKey(4, [&command](CKeyRecord& key) { key.m_strCommand = command; });
}

} // namespace

// Ctrl+S asks only for a project in no file yet; then it writes the open
// file, and an undo back to what was saved is saved byte for byte.
void TestWindow::saveWritesTheOpenFileAndUndoComesBack()
{
    const QString strPath = m_folder.filePath(QStringLiteral("meeting-room.tvk"));
    const QString strElsewhere = m_folder.filePath(QStringLiteral("elsewhere.tvk"));
    CreateFrame();
    ShowFrame();
    SetCommand("SCR UP");
    QCOMPARE(ShownTitle(), QStringLiteral("default.tvk* – HARVOK - DELVA"));
    m_pInteraction->m_strSaveAnswer = strPath;
    Press(QStringLiteral("Ctrl+S"));
    QCOMPARE(m_pInteraction->m_fileRequests.size(), 1);
    QCOMPARE(m_pInteraction->m_fileRequests[0].strInitialName, QStringLiteral("default.tvk"));
    // Kept for the comparison after the undo. The check that it is not empty makes that comparison
    // meaningful, since a missing file reads as empty.
    const QByteArray original = FileBytes(strPath);
    QVERIFY(!original.isEmpty());

    m_pInteraction->m_strOpenAnswer = strPath;
    Press(QStringLiteral("Ctrl+O"));
    QCOMPARE(ShownTitle(), QStringLiteral("meeting-room.tvk – HARVOK - DELVA"));
    QCOMPARE(m_pFrame->windowFilePath(), strPath);
    SetCommand("SCR DOWN");
    QCOMPARE(ShownTitle(), QStringLiteral("meeting-room.tvk* – HARVOK - DELVA"));
    // A trap: should Save ask for a file, it would write here. The number of requests stays at 2,
    // one from the first Save and one from Open, and this file must not appear.
    m_pInteraction->m_strSaveAnswer = strElsewhere;
    Press(QStringLiteral("Ctrl+S"));
    QCOMPARE(m_pInteraction->m_fileRequests.size(), 2);
    QVERIFY(!QFileInfo::exists(strElsewhere));
    QCOMPARE(ShownTitle(), QStringLiteral("meeting-room.tvk – HARVOK - DELVA"));
    // A file holds the labels of the rate keys as the window shows them, so the project is put
    // into that form before its bytes are compared.
    const CProject edited = AppSession().m_document.Project().WithShownLabels(AppSession());
    QCOMPARE(FileBytes(strPath), CProjectBytes::Of(edited));

    Press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(AppSession().m_document.Key(4).m_strCommand, QByteArray("SCR UP"));
    // The file now holds SCR DOWN, so going back to SCR UP is a change against the file and the
    // star returns.
    QCOMPARE(ShownTitle(), QStringLiteral("meeting-room.tvk* – HARVOK - DELVA"));
    Press(QStringLiteral("Ctrl+S"));
    QCOMPARE(FileBytes(strPath), original);
    QCOMPARE(ShownTitle(), QStringLiteral("meeting-room.tvk – HARVOK - DELVA"));
    // Saving after an undo must not clear what can be redone: SCR DOWN comes back, and as the file
    // holds SCR UP, the window is modified again.
    Press(QStringLiteral("Ctrl+Shift+Z"));
    QCOMPARE(AppSession().m_document.Key(4).m_strCommand, QByteArray("SCR DOWN"));
    QVERIFY(m_pFrame->isWindowModified());
    // Undo reaches the font too, and not past the file's opening.
    m_pInteraction->m_fontAnswer = qMakePair(QFont(QStringLiteral("DejaVu Serif")), QColor(Qt::blue));
    View().OnFont();
    Press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(AppSession().m_document.Project().m_crKeyLabel, CProject().m_crKeyLabel);
    // The first of these undoes SCR DOWN, the second finds nothing left. SCR UP is what the file
    // held when it was opened, and earlier edits cannot be reached from there.
    Press(QStringLiteral("Ctrl+Z"));
    Press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(AppSession().m_document.Key(4).m_strCommand, QByteArray("SCR UP"));
    QVERIFY(!AppSession().m_document.CanUndo());
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

// A key dialog's Save with edits is one step, however many fields changed;
// one with nothing edited is none.
void TestWindow::keyDialogSaveIsOneUndoStep()
{
    CreateFrame();
    const CKeyRecord before = AppSession().m_document.Key(4);
    // With nothing edited there must be no step, or an Undo would seem to do nothing.
    RunStep(QStringLiteral("key 05 Save"));
    QVERIFY(!AppSession().m_document.CanUndo());
    RunStep(QStringLiteral("key 05 label=Proj group=3 Save"));
    QCOMPARE(AppSession().m_document.Key(4).m_nGroup, 3);
    View().OnUndo();
    // Compared by the part of the record that can be edited, so other fields do not count. One
    // Undo takes back label and group together, and the project is unmodified again.
    QVERIFY(CPanelKeys::EditablePart(AppSession().m_document.Key(4)) == CPanelKeys::EditablePart(before));
    QVERIFY(!AppSession().m_document.CanUndo());
    QVERIFY(!AppSession().m_document.IsModified());
    View().OnRedo();
    QCOMPARE(AppSession().m_document.Key(4).m_strLabel, QByteArray("Proj"));
    QVERIFY(AppSession().m_document.IsModified());
}

void TestWindow::saveAsStartsAtTheFileAndOpenFollows()
{
    const QString strFirst = m_folder.filePath(QStringLiteral("room.tvk"));
    const QString strNewFolder = m_folder.filePath(QStringLiteral("hall/2nd floor"));
    WriteProject(strFirst, "PJ ON");
    QVERIFY(QDir().mkpath(strNewFolder));
    CreateFrame();
    ShowFrame();
    m_pInteraction->m_strOpenAnswer = strFirst;
    Press(QStringLiteral("Ctrl+O"));
    m_pInteraction->m_strSaveAnswer = strNewFolder + QStringLiteral("/copy.tvk");
    Press(QStringLiteral("Ctrl+Shift+S"));
    const CInteraction::FileRequest saveAs = m_pInteraction->m_fileRequests.constLast();
    // The dialog starts with the name and in the folder of the open file, while the copy goes to
    // another folder. Afterwards the window belongs to the copy.
    QCOMPARE(saveAs.strInitialName, QStringLiteral("room.tvk"));
    QCOMPARE(saveAs.strFolder, m_folder.path());
    QCOMPARE(ShownTitle(), QStringLiteral("copy.tvk – HARVOK - DELVA"));
    QCOMPARE(FileBytes(m_pInteraction->m_strSaveAnswer), FileBytes(strFirst));
    // No answer, so this Open is cancelled; what matters is the folder it was offered, which is
    // now that of the copy.
    m_pInteraction->m_strOpenAnswer.clear();
    Press(QStringLiteral("Ctrl+O"));
    QCOMPARE(m_pInteraction->m_fileRequests.constLast().strFolder, strNewFolder);
    // Sites and reports keep folders of their own.
    View().OnOpenSite();
    QVERIFY(m_pInteraction->m_fileRequests.constLast().strFolder.isEmpty());
}

void TestWindow::fileChangedOnDiskIsNotOverwrittenUnasked()
{
    const QString strPath = m_folder.filePath(QStringLiteral("lobby.tvk"));
    WriteProject(strPath, "PJ ON");
    CreateFrame();
    ShowFrame();
    m_pInteraction->m_strOpenAnswer = strPath;
    Press(QStringLiteral("Ctrl+O"));
    SetCommand("PJ OFF");
    // Writes past the window, as another program would. The window still has its own unsaved edit,
    // so the two versions differ from each other and from what was opened.
    WriteProject(strPath, "SOMEONE ELSE'S");
    const QByteArray theirs = FileBytes(strPath);
    m_pInteraction->m_bOverwriteAnswer = false;
    Press(QStringLiteral("Ctrl+S"));
    QCOMPARE(m_pInteraction->m_overwriteQuestions.size(), 1);
    QVERIFY(m_pInteraction->m_overwriteQuestions[0].contains(QStringLiteral("lobby.tvk")));
    // After a No the other version stays on the disk and the edit stays unsaved, so neither is
    // lost. The second Ctrl+S asks again and, told Yes, writes.
    QCOMPARE(FileBytes(strPath), theirs);
    QVERIFY(m_pFrame->isWindowModified());
    m_pInteraction->m_bOverwriteAnswer = true;
    Press(QStringLiteral("Ctrl+S"));
    QCOMPARE(m_pInteraction->m_overwriteQuestions.size(), 2);
    QVERIFY(!m_pFrame->isWindowModified());
    QCOMPARE(FileBytes(strPath), CProjectBytes::Of(AppSession().m_document.Project().WithShownLabels(AppSession())));
    SetCommand("PJ ON");
    Press(QStringLiteral("Ctrl+S"));
    // The count stays at 2: the window knows the file as it wrote it itself, so its next save
    // meets no foreign change.
    QCOMPARE(m_pInteraction->m_overwriteQuestions.size(), 2);
}

void TestWindow::newStartsTheDefaultProject()
{
    const QString strPath = m_folder.filePath(QStringLiteral("lobby.tvk"));
    WriteProject(strPath, "PJ ON");
    CreateFrame();
    ShowFrame();
    m_pInteraction->m_strOpenAnswer = strPath;
    Press(QStringLiteral("Ctrl+O"));
    SetCommand("PJ OFF");
    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice::Cancel;
    Press(QStringLiteral("Ctrl+N"));
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), 1);
    // Cancel keeps the open file and its edit. Discard, chosen next, gives the default project,
    // with no file behind it and nothing to undo.
    QCOMPARE(AppSession().m_document.FilePath(), strPath);
    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice::Discard;
    Press(QStringLiteral("Ctrl+N"));
    QVERIFY(AppSession().m_document.Project() == CProject());
    QVERIFY(AppSession().m_document.FilePath().isEmpty());
    QVERIFY(!AppSession().m_document.CanUndo());
    QCOMPARE(ShownTitle(), QStringLiteral("default.tvk – HARVOK - DELVA"));
}

// The list is kept in the settings file: a new window (as after a restart)
// shows it, a file gone since is greyed and taken off when chosen.
void TestWindow::recentFilesOutliveARestart()
{
    const QString strA = m_folder.filePath(QStringLiteral("a.tvk"));
    const QString strB = m_folder.filePath(QStringLiteral("b.tvk"));
    const QString strC = m_folder.filePath(QStringLiteral("c.tvk"));
    WriteProject(strA, "A");
    WriteProject(strB, "B");
    CreateFrame();
    View().LoadProject(strA);
    View().LoadProject(strB);
    m_pInteraction->m_strSaveAnswer = strC;
    View().OnFileSaveAs();
    // Destroyed before the next one is made, so the new window has to take the list from the
    // settings and not from its predecessor.
    m_pFrame.reset();
    CreateFrame();
    // The latest comes first, and Save As counts like an opening: c, b, a.
    QCOMPARE(CWindowSettings::RecentFiles(), (QStringList{strC, strB, strA}));
    QVERIFY(QFile::remove(strB));
    const QMenu& menu = DroppedFileMenu();
    // Recent items are numbered from 1, so item 1 is c.tvk and item 2 is b.tvk, which has just
    // been deleted. With three files remembered, item 4 has nothing to show and stays hidden.
    const QAction* pFirst = CMenuButton::FindItem(menu, CMenuButton::RecentItem(1));
    const QAction* pMissing = CMenuButton::FindItem(menu, CMenuButton::RecentItem(2));
    QVERIFY(pFirst->isVisible() && pFirst->isEnabled());
    QVERIFY2(pFirst->text().contains(QStringLiteral("c.tvk")), qPrintable(pFirst->text()));
    QVERIFY2(pMissing->text().contains(QStringLiteral("b.tvk  (")) && pMissing->text().endsWith(QStringLiteral("(missing)")),
             qPrintable(pMissing->text()));
    QVERIFY(!pMissing->isEnabled());
    QVERIFY(!CMenuButton::FindItem(menu, CMenuButton::RecentItem(4))->isVisible());
    // The missing file is reported and taken off, and a.tvk moves up to place 2. The same call
    // further down therefore opens a.tvk, which then goes to the front.
    View().OnOpenRecent(2);
    QCOMPARE(m_pInteraction->m_notices.size(), 1);
    QVERIFY(m_pInteraction->m_notices[0].contains(QStringLiteral("b.tvk")));
    QCOMPARE(CWindowSettings::RecentFiles(), (QStringList{strC, strA}));
    View().OnOpenRecent(2);
    QCOMPARE(AppSession().m_document.FilePath(), strA);
    QCOMPARE(CWindowSettings::RecentFiles(), (QStringList{strA, strC}));
    for (int nFile = 0; nFile < 10; ++nFile)
        CWindowSettings::AddRecentFile(m_folder.filePath(QStringLiteral("%1.tvk").arg(nFile)));
    // Ten further names push out the older ones down to kRecentCount. None of these files exists:
    // adding a name does not look for the file.
    QCOMPARE(CWindowSettings::RecentFiles().size(), CWindowSettings::kRecentCount);
    QCOMPARE(CWindowSettings::RecentFiles().constFirst(), m_folder.filePath(QStringLiteral("9.tvk")));
}

void TestWindow::languageAndPlaceOutliveARestart()
{
    CTOVIKApp& app = *CTOVIKApp::Instance();
    app.InitInstance({QStringLiteral("delva")});
    // With no language stored yet, the first start follows the desktop, whichever that is on the
    // machine running the test.
    QCOMPARE(AppSession().IsChinese(), CWindowSettings::DesktopIsChinese());
    app.MainWindow()->View()->OnChinese();
    app.MainWindow()->move(60, 70);
    // Read back after the move, since the position the window reports is the one to be restored.
    const QPoint place = app.MainWindow()->pos();
    app.MainWindow()->close();
    // Puts the session back to English behind the settings' back, so that Chinese at the next
    // start can have come only from what was stored.
    AppSession().SwitchToEnglish();
    app.InitInstance({QStringLiteral("delva")});
    QVERIFY(AppSession().IsChinese());
    QCOMPARE(app.MainWindow()->pos(), place);
    app.MainWindow()->View()->OnEnglish();
    app.InitInstance({QStringLiteral("delva")});
    QVERIFY(!AppSession().IsChinese());
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

void TestWindow::damagedSettingsStartWithDefaultsAndSaySo()
{
    const QString strFile = CPortSettings::FileName();
    QVERIFY(QDir().mkpath(QFileInfo(strFile).absolutePath()));
    QFile damaged(strFile);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The section header has no closing bracket, so the settings cannot be parsed. The language
    // after it asks for Chinese, which must not be picked up from a damaged file.
    damaged.write("[window\nlanguage=zh\n");
    damaged.close();
    CTOVIKApp& app = *CTOVIKApp::Instance();
    app.InitInstance({QStringLiteral("delva")});
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(m_pInteraction->m_messages[0].contains(QStringLiteral("could not be read")),
             qPrintable(m_pInteraction->m_messages[0]));
    QCOMPARE(AppSession().IsChinese(), CWindowSettings::DesktopIsChinese());
    // The damaged content is kept byte for byte under another name, so that nothing the user had
    // is lost when new settings are written.
    QCOMPARE(FileBytes(strFile + QStringLiteral(".damaged")), QByteArray("[window\nlanguage=zh\n"));
    app.MainWindow()->View()->OnChinese();
    app.InitInstance({QStringLiteral("delva")});
    // Still one message in all: the second start reads settings written since and has nothing to
    // report, and Chinese now comes from them.
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(AppSession().IsChinese());
    QFile::remove(strFile + QStringLiteral(".damaged"));
}

namespace {

bool Drop(QWidget& target, const QString& strPath)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(strPath)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // A target that refuses the file on entering never receives the drop, as in a real drag, so
    // the function ends here with false. Both events are delivered at once, which lets the data
    // live on the stack.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

} // namespace

// A project dropped on the panel window is opened, after the question about
// unsaved edits; on the site's panel dialog it becomes the panel's project.
void TestWindow::droppedFilesAreOpened()
{
    const QString strPath = m_folder.filePath(QStringLiteral("lobby.tvk"));
    const QString strNotes = m_folder.filePath(QStringLiteral("notes.txt"));
    WriteProject(strPath, "PJ ON");
    CreateFrame();
    SetCommand("PJ OFF");
    // A text file is refused on entering, so it neither opens anything nor asks about the edit;
    // the single question counted below belongs to the project file.
    QVERIFY(!Drop(*m_pFrame, strNotes));
    QVERIFY(Drop(*m_pFrame, strPath));
    QTRY_COMPARE(AppSession().m_document.FilePath(), strPath);
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), 1);
    QCOMPARE(AppSession().m_document.Key(4).m_strCommand, QByteArray("PJ ON"));

    // The dialog is given the same two files, but it only takes the path into its field; the
    // project open in the window is not replaced.
    const CSiteDraft draft;
    CSitePanelDlg dialog(AppSession(), draft, -1, m_pFrame.get());
    QVERIFY(!Drop(dialog, strNotes));
    QVERIFY(Drop(dialog, strPath));
    QCOMPARE(dialog.m_editProject->text(), QDir::toNativeSeparators(strPath));
}

void TestWindow::helpOpensTheGuideAndListsShortcuts()
{
    CreateFrame();
    ShowFrame();
    Press(QStringLiteral("F1"));
    QCOMPARE(m_pInteraction->m_opened, QList<QUrl>{QUrl::fromLocalFile(CTOVIKView::UserGuidePath())});
    QVERIFY(m_pInteraction->m_notices.isEmpty());
    const QString strGuide = QString::fromUtf8(FileBytes(CTOVIKView::UserGuidePath()));
    // Two headings that have to be in the guide and one that must not be, so the page F1 opens is
    // the one for users of the window.
    QVERIFY(strGuide.contains(QStringLiteral("Using the window")));
    QVERIFY(strGuide.contains(QStringLiteral("What DELVA refuses, and why")));
    QVERIFY(!strGuide.contains(QStringLiteral("Installing DELVA")));
    View().OnShortcuts();
    QCOMPARE(m_pInteraction->m_informations.size(), 2);
    // The second of the two recorded texts holds the list, one line for each shortcut with a tab
    // between the keys and the name of the item.
    const QString& strList = m_pInteraction->m_informations[1];
    for (const char* pszLine : {"Ctrl+N\tNew", "Ctrl+S\tSave", "Ctrl+Shift+S\tSave As", "Ctrl+Z\tUndo",
                                "Ctrl+Shift+Z\tRedo", "Ctrl+T\tTraffic", "F1\tUser Guide"})
        QVERIFY2(strList.contains(QLatin1String(pszLine)), qPrintable(strList));
}

DELVA_GUI_TEST_MAIN(TestWindow)
