#include "ArtResources.h"
#include "CodePage.h"
#include "FontColorDlg.h"
#include "GuiTestMain.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "PanelLayout.h"
#include "ProgramState.h"
#include "ProjectFile.h"
#include "PtyPair.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "TOVIKView.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

// The menu as a flat list of texts, submenu items indented under their
// submenu, separators as "-".
QStringList MenuTexts(const QMenu& menu, const QString& strIndent = QString())
{
    QStringList texts;
    for (const QAction* pAction : menu.actions()) {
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
        const QAction* pItem = CMenuButton::FindItem(menu, CPortMap::PortName(nPort));
        states += pItem->isEnabled() ? QLatin1Char('e') : QLatin1Char('g');
        if (pItem->isChecked())
            states += QLatin1Char('*');
    }
    return states;
}

enum QtDialog { OpenFileDialog, SaveFileDialog, MessageBox, FontDialog };

// The words a person reads in the dialog: its buttons, and for the font
// dialog its title, the font chooser's first label, the colour label and the
// first colour.
QStringList DialogWords(QDialog& dialog)
{
    QStringList words;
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
    for (const QDialogButtonBox* pButtons : dialog.findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly)) {
        for (const QAbstractButton* pButton : pButtons->buttons())
            words << pButton->text();
    }
    return words;
}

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
    interaction.m_fnRunModal = nullptr;
    return words;
}

bool IsNear(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 12 && qAbs(actual.green() - expected.green()) < 12
        && qAbs(actual.blue() - expected.blue()) < 12;
}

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

} // namespace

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

private:
    void CreateFrame();
    CTOVIKView& View() { return *m_pFrame->View(); }

    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void TestWindow::init()
{
    CProgramState::Reset();
    m_pInteraction = std::make_unique<CScriptedInteraction>();
}

void TestWindow::cleanup()
{
    m_pFrame.reset();
    m_pInteraction.reset();
}

void TestWindow::CreateFrame()
{
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
}

void TestWindow::childGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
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
    auto* pChild = View().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(pChild);
    QCOMPARE(pChild->geometry(), geometry);
    QVERIFY(!pChild->isHidden());
}

// Whatever the places, each picture key carries exactly one key, which lies
// within it and clear of every other key.
void TestWindow::keysLieOverThePictureKeysApart()
{
    CreateFrame();
    const QList<CPanelLayout::Item> pictureKeys = CPanelLayout::Keys();
    QCOMPARE(pictureKeys.size(), int(View().m_keys.size()));
    QList<int> carried(pictureKeys.size(), 0);
    QList<QRect> placed;
    for (const CMainButton& key : View().m_keys) {
        const QRect place = key.geometry();
        const auto seat = std::find_if(pictureKeys.begin(), pictureKeys.end(),
                                       [&place](const CPanelLayout::Item& item) { return item.rect.contains(place); });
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
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("HARVOK - DELVA"));
    QCOMPARE(m_pFrame->minimumSize(), QSize(758, 494));
    QCOMPARE(m_pFrame->maximumSize(), QSize(758, 494));
    QCOMPARE(View().geometry(), QRect(0, 0, 758, 494));
    const Qt::WindowFlags flags = m_pFrame->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(View().m_bmpPanel.size(), QSize(758, 494));
    QVERIFY(!View().m_bmpPanel.hasAlphaChannel());
    // Drawn for the title bar and the dialogs at 100 % and at 200 %.
    const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
    for (int nSide : {16, 32, 64})
        QVERIFY2(iconSizes.contains(QSize(nSide, nSide)), qPrintable(QString::number(nSide)));
}

void TestWindow::keysStartWithTheirRecords()
{
    CreateFrame();
    const CMainButton& key20 = View().m_keys[19];
    QCOMPARE(key20.m_strKeyNo, QByteArray("20"));
    QCOMPARE(key20.m_strLabel, QByteArray("-"));
    QCOMPARE(key20.m_nGroup, 17);
    QCOMPARE(View().m_keys[20].m_nGroup, 1);
    QCOMPARE(View().m_keys[21].m_strLabel, QByteArray("Set All Baud Rate"));
    QCOMPARE(View().m_keys[22].m_strLabel, QByteArray("Set Group Baud Rate"));
    QCOMPARE(View().m_keys[4].m_nBaudIndex, 2);
    QVERIFY(View().m_keys[4].m_strCommand.isEmpty());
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
    CPtyPair ptys[CPortMap::kPortCount];
    QStringList devices;
    for (int i = 0; i < CPortMap::kPortCount; ++i)
        devices << (present[i] == QLatin1Char('1') ? ptys[i].SlavePath() : QString());
    CProgramState::Reset(devices);
    CreateFrame();
    for (int i = 0; i < CPortMap::kPortCount; ++i)
        QCOMPARE(AppSession().m_bComEnabled[i], present[i] == QLatin1Char('1') ? 1 : 0);
    QCOMPARE(AppSession().m_strPort, port);
    QCOMPARE(AppSession().ComPortNumber(), number);
}

void TestWindow::heldPortCountsAsMissing()
{
    CPtyPair com1;
    CPtyPair com2;
    CProgramState::Reset({com1.SlavePath(), com2.SlavePath()});
    CSerialPort holder;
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
    function.m_bHover = true;
    function.m_bTracking = true;

    View().OnChinese();
    QCOMPARE(AppSession().m_nLangBase, 33448);
    QVERIFY(AppSession().IsChinese());
    QVERIFY(!function.m_bHover);
    QVERIFY(!function.m_bTracking);
    View().m_keys[21].grab();
    QCOMPARE(View().m_keys[21].m_strLabel, CCodePage::FromUnicode(QStringLiteral("设定全局波特率")));
    View().m_keys[22].grab();
    QCOMPARE(View().m_keys[22].m_strLabel, CCodePage::FromUnicode(QStringLiteral("设定区域波特率")));
    function.OnMouseHover();
    function.OnLButtonDown();
    QCOMPARE(m_pInteraction->m_menusDropped, QList<QMenu*>{&function.m_menuChinese});

    function.m_bHover = true;
    View().OnEnglish();
    QCOMPARE(AppSession().m_nLangBase, 33561);
    QVERIFY(!AppSession().IsChinese());
    QVERIFY(function.m_bHover);
    View().m_keys[21].grab();
    QCOMPARE(View().m_keys[21].m_strLabel, QByteArray("Set All Baud Rate"));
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
    const int nScale = View().devicePixelRatioF() > 1 ? 2 : 1;
    const QImage painted = CArtResources::PanelPicture(nScale);
    QCOMPARE(painted.size(), QSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight) * nScale);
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
    QTest::newRow("File, English") << 1 << false << QStringList{QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Export Report…"), QStringLiteral("-"), QStringLiteral("Exit")};
    QTest::newRow("File, Chinese") << 1 << true << QStringList{QStringLiteral("打开"), QStringLiteral("保存"), QStringLiteral("导出报告…"), QStringLiteral("-"), QStringLiteral("退出")};
    QTest::newRow("Help, English") << 3 << false << QStringList{QStringLiteral("About")};
    QTest::newRow("Help, Chinese") << 3 << true << QStringList{QStringLiteral("关于TOVIK")};
    QTest::newRow("Function, English")
        << 2 << false
        << QStringList{QStringLiteral("Infomation"), QStringLiteral("  Version"), QStringLiteral("  Protocol"),
                       QStringLiteral("-"), QStringLiteral("Upload"), QStringLiteral("Com"), QStringLiteral("  COM1"),
                       QStringLiteral("  COM2"), QStringLiteral("  COM3"), QStringLiteral("  COM4"), QStringLiteral("  COM5"), QStringLiteral("  Other…"),
                       QStringLiteral("Language"), QStringLiteral("  Chinese"), QStringLiteral("  English"),
                       QStringLiteral("-"), QStringLiteral("Font")};
    QTest::newRow("Function, Chinese")
        << 2 << true
        << QStringList{QStringLiteral("查询"), QStringLiteral("  型号"), QStringLiteral("  按键参数"), QStringLiteral("-"),
                       QStringLiteral("上传"), QStringLiteral("通信串口"), QStringLiteral("  COM1"), QStringLiteral("  COM2"),
                       QStringLiteral("  COM3"), QStringLiteral("  COM4"), QStringLiteral("  COM5"), QStringLiteral("  其他…"), QStringLiteral("语言"),
                       QStringLiteral("  汉语"), QStringLiteral("  英语"), QStringLiteral("-"), QStringLiteral("字体")};
}

void TestWindow::menuContents()
{
    QFETCH(int, button);
    QFETCH(bool, chinese);
    QFETCH(QStringList, texts);
    CreateFrame();
    CMenuButton* buttons[] = {&View().m_btnFile, &View().m_btnFunction, &View().m_btnHelp};
    CMenuButton& menuButton = *buttons[button - 1];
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
    m_pInteraction->m_fnOnPopup = [&seen](QMenu& menu) { seen << PortItemStates(menu); };
    function.grab();
    function.OnMouseHover();

    function.OnLButtonDown();
    View().OnComPort(3);
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM3"));
    QCOMPARE(AppSession().ComPortNumber(), 3);
    function.grab();
    // A drop clears the hover face, so each drop follows a hover again.
    QVERIFY(!function.m_bHover);
    function.OnMouseHover();
    function.OnLButtonDown();
    function.OnMouseHover();
    function.OnLButtonDown();
    // What a drop shows is the state of the last paint or popup; the probe
    // made while dropping shows at the next drop.
    QCOMPARE(seen, (QStringList{QStringLiteral("e*gegg"), QStringLiteral("gge*gg"), QStringLiteral("ege*gg")}));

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
    QTRY_VERIFY(help.m_bHover);
    QTest::mouseClick(&help, Qt::LeftButton);
    QCOMPARE(m_pInteraction->m_menusDropped, QList<QMenu*>{&help.m_menuEnglish});
    Leave(help);
    QVERIFY(!help.m_bHover);
    QVERIFY(!help.m_bTracking);
}

// Drops the menu for real and chooses the named item with the keyboard.
class CRealMenuInteraction : public CScriptedInteraction
{
public:
    QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override
    {
        QTimer::singleShot(0, &menu, [this, &menu] {
            menu.setActiveAction(CMenuButton::FindItem(menu, m_strMenuChoice));
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        return CInteraction::PopupMenu(menu, globalPos);
    }
};

void TestWindow::realMenuChoiceReachesTheView()
{
    CreateFrame();
    CRealMenuInteraction real;
    real.m_strMenuChoice = CMenuButton::kUploadItem;
    View().m_btnFunction.OnMouseHover();
    View().m_btnFunction.OnLButtonDown();
    QTRY_COMPARE(real.m_notices, QStringList{QStringLiteral("Please Choosed Com Opend")});
}

void TestWindow::chosenCommandReachesTheView()
{
    CPtyPair com2;
    CProgramState::Reset({QString(), com2.SlavePath()});
    CreateFrame();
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
    m_pInteraction->m_fnRunModal = [](QDialog& dialog) {
        auto* pKeyDialog = qobject_cast<CKeyParamDlg*>(&dialog);
        if (pKeyDialog)
            *pKeyDialog->m_pLabel = "Proj";
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(&key, Qt::LeftButton);
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), 1);
    QCOMPARE(key.m_strLabel, QByteArray("Proj"));
}

void TestWindow::busyKeyIgnoresTheUser()
{
    CreateFrame();
    CMainButton& key = View().m_keys[4];
    AppSession().m_bBusy = 1;
    QTest::mouseClick(&key, Qt::LeftButton);
    QVERIFY(m_pInteraction->m_dialogsRun.isEmpty());
    Hover(key);
    QVERIFY(!key.m_bTracking);

    AppSession().m_bBusy = 0;
    Hover(key);
    QTRY_VERIFY(key.m_bHover);
    AppSession().m_bBusy = 1;
    Leave(key);
    QVERIFY(key.m_bHover);
    QVERIFY(key.m_bTracking);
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
    QVERIFY2(IsNear(face.pixelColor(45, 0), top), qPrintable(face.pixelColor(45, 0).name()));
    QVERIFY2(IsNear(face.pixelColor(45, 49), QColor(0, 255, 0)), qPrintable(face.pixelColor(45, 49).name()));
    int nRed = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QColor pixel = face.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90) {
                QVERIFY2(QRect(1, 1, 9, 9).contains(x, y), "the key number stays in its box");
                ++nRed;
            }
        }
    }
    QVERIFY(nRed > 3);
}

void TestWindow::fontChoice_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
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
    m_pInteraction->m_fontAnswer = qMakePair(chosen, QColor(0, 0, 128));
    View().OnFont();
    QCOMPARE(AppSession().m_lfKeyLabel.lfWidth, width);
    QCOMPARE(AppSession().m_lfKeyLabel.lfHeight, height);
    QCOMPARE(AppSession().m_lfKeyLabel.lfUnderline, quint8(1));
    QCOMPARE(AppSession().m_lfKeyLabel.lfWeight, 700);
    QCOMPARE(AppSession().m_lfKeyLabel.FaceName(), QByteArray("DejaVu Sans"));
    QCOMPARE(AppSession().m_crKeyLabel, MakeColorRef(0, 0, 128));
}

void TestWindow::fontCancelChangesNothing()
{
    CreateFrame();
    AppSession().m_crKeyLabel = MakeColorRef(1, 2, 3);
    View().OnFont();
    QCOMPARE(AppSession().m_lfKeyLabel, CLogFont::KeyLabelDefault());
    QCOMPARE(AppSession().m_crKeyLabel, MakeColorRef(1, 2, 3));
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
    CMenuButton::FindItem(View().m_btnFunction.m_menuEnglish, item)->trigger();
    QTRY_COMPARE(m_pInteraction->m_notices, QStringList{notice});
    QVERIFY(m_pInteraction->m_dialogsRun.isEmpty());
}

void TestWindow::saveThenOpenRestoresTheProject()
{
    QTemporaryDir folder;
    CreateFrame();
    AppSession().m_lfKeyLabel.SetFaceName("DejaVu Serif");
    AppSession().m_lfKeyLabel.lfItalic = 1;
    AppSession().m_crKeyLabel = MakeColorRef(200, 10, 30);
    View().m_keys[0].m_strLabel = CCodePage::FromUnicode(QStringLiteral("投影机"));
    View().m_keys[0].m_strCommand = "PJ ON";
    View().m_keys[0].m_nGroup = 4;
    View().m_keys[20].m_strCommand2 = "VOL-";
    View().m_keys[22].m_nBaudIndex = 6;
    const CProject saved = View().CurrentProject();
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("room 12.tvk"));
    View().OnFileSave();
    QVERIFY(m_pInteraction->m_messages.isEmpty());

    CProgramState::Reset();
    CreateFrame();
    QVERIFY(!(View().CurrentProject() == saved));
    m_pInteraction->m_strOpenAnswer = m_pInteraction->m_strSaveAnswer;
    View().OnFileOpen();
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QVERIFY(View().CurrentProject() == saved);
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("HARVOK - DELVA"));
}

void TestWindow::fileDialogsAskForProjects()
{
    CreateFrame();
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
    damaged.write(QByteArray(30, '\x07'));
    damaged.close();
    CreateFrame();
    const CProject before = View().CurrentProject();
    m_pInteraction->m_strOpenAnswer = strPath;
    View().OnFileOpen();
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("short.tvk")));
    QVERIFY(View().CurrentProject() == before);
}

void TestWindow::failedSaveIsReported()
{
    QTemporaryDir folder;
    CreateFrame();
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
    View().m_keys[0].m_strLabel = CCodePage::FromUnicode(QStringLiteral("投影机"));
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("room.pdf"));
    View().OnExportReport();
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QCOMPARE(m_pInteraction->m_fileRequests.last().strDefaultSuffix, QStringLiteral("pdf"));
    QProcess pdftotext;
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
    app.InitInstance({QStringLiteral("delva"), strPath});
    QVERIFY(app.MainWindow());
    QCOMPARE(app.MainWindow()->View()->m_keys[4].m_strCommand, QByteArray("SCREEN DOWN"));
    QCOMPARE(AppSession().m_crKeyLabel, MakeColorRef(0, 0, 255));
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

void TestWindow::unreadableCommandLineProjectIsReported()
{
    CTOVIKApp& app = *CTOVIKApp::Instance();
    app.InitInstance({QStringLiteral("delva"), QStringLiteral("/no/such/room.tvk")});
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_messages[0].contains(QStringLiteral("room.tvk")));
    QVERIFY(app.MainWindow()->View()->CurrentProject() == CProject());
}

DELVA_GUI_TEST_MAIN(TestWindow)
#include "tst_window.moc"
