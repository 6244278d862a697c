/*
 * Builds a caption button's menu twice, in Chinese and in English, and drops the one in the
 * session's current language. CreateCaption has to run first: it stores the session and menu id,
 * fills both menus and, for the Function menu, gives the session a callback for port findings. A
 * press or a menu key leads to DropMenu, which brings the changing items up to date before the
 * popup. Items are found by object name, so code that updates or connects them treats both
 * languages alike. Painting refreshes check marks and enabled ports as well.
 */
#include "MenuButton.h"

#include "InterfaceText.h"
#include "Interaction.h"
#include "PortMap.h"
#include "Session.h"
#include "WindowSettings.h"

#include <QDir>
#include <QFileInfo>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCaptionColour(255, 0, 0);

// Items are named for the command they carry, the same in both languages.
QAction* AddItem(QMenu& menu, const QString& strText, const QString& strItem)
{
    QAction* pAction = menu.addAction(strText);
    pAction->setObjectName(strItem);
    return pAction;
}

// An item that opens a dialog says so, as menus do, after its own text.
QString OpensDialog(const QString& strText)
{
    return strText + QStringLiteral("…");
}

void SetChecked(const QMenu& menu, const QString& strItem, bool bChecked)
{
    // A menu without the item is left alone, so the same update can run on the File, Function and
    // Help menus. The item is made checkable first, because setChecked has no effect on an action
    // that is not.
    if (QAction* pAction = CMenuButton::FindItem(menu, strItem)) {
        pAction->setCheckable(true);
        pAction->setChecked(bChecked);
    }
}

// A text of the menu of the language whose catalogue base is nBase: each
// menu is built in its own language, whichever is current.
QString MenuText(int nBase, CInterfaceText::Offset nOffset)
{
    return CInterfaceText::Load(nBase + nOffset);
}

// Takes the texts that are not an Offset; for an Offset the plain function above is the better
// match. The base serves here just to tell which language is meant.
template <typename Text>
QString MenuText(int nBase, Text text)
{
    return CInterfaceText::TextIn(text, nBase == CInterfaceText::kChineseBase);
}

// The tables below fill these fields by position, so a new field needs its text at the same place
// in both.
struct FunctionTexts
{
    const char16_t* pszInformation;
    const char16_t* pszVersion;
    const char16_t* pszProtocol;
    const char16_t* pszUpload;
    const char16_t* pszCom;
    const char16_t* pszLanguage;
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
    const char16_t* pszFont;
};

constexpr FunctionTexts kChineseFunction = {u"查询", u"型号", u"按键参数", u"上传", u"通信串口",
                                            u"语言", u"汉语", u"英语", u"字体"};
constexpr FunctionTexts kEnglishFunction = {u"Infomation", u"Version", u"Protocol", u"Upload", u"Com",
                                            u"Language", u"Chinese", u"English", u"Font"};

void FillFunctionMenu(QMenu& menu, const FunctionTexts& texts, int nBase)
{
    QMenu* pInformation = menu.addMenu(QString::fromUtf16(texts.pszInformation));
    AddItem(*pInformation, OpensDialog(QString::fromUtf16(texts.pszVersion)), CMenuButton::kVersionItem);
    AddItem(*pInformation, OpensDialog(QString::fromUtf16(texts.pszProtocol)), CMenuButton::kKeyParamsItem);
    menu.addSeparator();
    AddItem(menu, OpensDialog(QString::fromUtf16(texts.pszUpload)), CMenuButton::kUploadItem);
    AddItem(menu, OpensDialog(MenuText(nBase, CInterfaceText::VerifyItem)), CMenuButton::kVerifyItem);
    AddItem(menu, OpensDialog(MenuText(nBase, CInterfaceText::TrafficItem)), CMenuButton::kTrafficItem);
    QMenu* pCom = menu.addMenu(QString::fromUtf16(texts.pszCom));
    // The port's name serves as both text and object name. UpdatePortTexts later changes the text,
    // and the item can still be found by its name.
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        AddItem(*pCom, CPortMap::PortName(nPort), CPortMap::PortName(nPort));
    AddItem(*pCom, MenuText(nBase, CInterfaceText::OtherPortItem), CMenuButton::kOtherPortItem);
    QMenu* pLanguage = menu.addMenu(QString::fromUtf16(texts.pszLanguage));
    AddItem(*pLanguage, QString::fromUtf16(texts.pszChinese), CMenuButton::kChineseItem);
    AddItem(*pLanguage, QString::fromUtf16(texts.pszEnglish), CMenuButton::kEnglishItem);
    menu.addSeparator();
    AddItem(menu, OpensDialog(QString::fromUtf16(texts.pszFont)), CMenuButton::kFontItem);
}

// A reader knows a drop-down by its name alone: each menu and submenu is
// named by its title, in its own language.
void NameMenus(QMenu& menu)
{
    menu.setAccessibleName(menu.title());
    for (QMenu* pSubmenu : menu.findChildren<QMenu*>())
        pSubmenu->setAccessibleName(pSubmenu->title());
}

} // namespace

CMenuButton::CMenuButton(QWidget* pParent)
    : CHoverButton(pParent)
{
    setFocusPolicy(Qt::TabFocus);
}

// The session outlives the window in the tests, which make many.
CMenuButton::~CMenuButton()
{
    // The callback in the session captures this button and would be left pointing at a destroyed
    // object. Just the Function caption clears it, since no other caption sets it.
    if (m_pSession && m_nMenuId == FunctionMenu)
        m_pSession->m_fnPortsProbed = nullptr;
}

void CMenuButton::CreateCaption(CSession& session, const QString& strCaption, const QRect& rect, QWidget* pParent,
                                int nId)
{
    m_pSession = &session;
    m_nMenuId = nId;
    // The menu is built before its items are updated, because UpdateUndoItems uses the Undo and
    // Redo items without testing that they exist.
    switch (nId) {
    case FileMenu:
        BuildFileMenu();
        // Undo and Redo follow the project, so that their shortcuts do.
        connect(&session.m_document, &CProjectDocument::Changed, this, &CMenuButton::UpdateUndoItems);
        UpdateFileItems();
        break;
    case FunctionMenu:
        BuildFunctionMenu();
        // The probe's findings reach the menus as they arrive, even one
        // that is open.
        session.m_fnPortsProbed = [this] {
            // The session has one slot for this callback, so the last Function caption created is
            // the one that hears of the findings.
            UpdatePortTexts();
            UpdateBothMenus();
            update();
        };
        break;
    case HelpMenu: BuildHelpMenu(); break;
    default: break;
    }
    setParent(pParent);
    setObjectName(strCaption);
    setText(strCaption);
    // The titles come before NameMenus, which copies them into the accessible names.
    m_menuChinese.setTitle(CInterfaceText::Load(CInterfaceText::kChineseBase + CaptionText()));
    m_menuEnglish.setTitle(CInterfaceText::Load(CInterfaceText::kEnglishBase + CaptionText()));
    NameMenus(m_menuChinese);
    NameMenus(m_menuEnglish);
    UpdateAccessibleText();
    setGeometry(rect);
    show();
}

void CMenuButton::UpdateAccessibleText()
{
    // The caption's text comes from the session, so a call before CreateCaption does nothing;
    // CreateCaption calls again once the session is set.
    if (!m_pSession)
        return;
    const QString strName = m_pSession->LoadText(CaptionText());
    if (accessibleName() != strName)
        setAccessibleName(strName);
    // Without a shortcut there is nothing to describe, and the description stays as it is.
    if (m_menuKeys.isEmpty())
        return;
    const QString strDescription = tr("Menu, %1").arg(m_menuKeys.toString(QKeySequence::NativeText));
    if (accessibleDescription() != strDescription)
        setAccessibleDescription(strDescription);
}

void CMenuButton::SetMenuKeys(const QKeySequence& keys)
{
    m_menuKeys = keys;
    UpdateAccessibleText();
}

void CMenuButton::keyPressEvent(QKeyEvent* pEvent)
{
    // These keys open the menu at the press. Left to QAbstractButton, Space would wait for its
    // release and Down would move the focus to another button.
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down: OnMenuKey(); return;
    default: CHoverButton::keyPressEvent(pEvent);
    }
}

// The File and Help menus take their texts by fixed string id, so each
// menu keeps its language whatever the current one is.
void CMenuButton::BuildFileMenu()
{
    // The same steps fill both menus, which keeps their items and object names equal. The inner
    // lambda is generic so that each text reaches the MenuText that fits its type.
    const auto fill = [](QMenu& menu, int nBase) {
        const auto text = [nBase](auto text) { return MenuText(nBase, text); };
        AddItem(menu, text(CInterfaceText::NewItem), kNewItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::OpenItem)), kOpenItem);
        QMenu* pRecent = menu.addMenu(text(CInterfaceText::OpenRecentItem));
        // The name goes on the action that opens the submenu; UpdateRecentItems finds the submenu
        // through it.
        pRecent->menuAction()->setObjectName(kOpenRecentItem);
        // The entries are made once, hidden and without text, and later updates just rewrite them.
        // The actions stay the same objects, so connections to them remain valid.
        for (int nItem = 1; nItem <= CWindowSettings::kRecentCount; ++nItem)
            AddItem(*pRecent, QString(), RecentItem(nItem))->setVisible(false);
        // This placeholder has to stay the last action of the submenu, because UpdateRecentItems
        // takes the last one to show or hide it.
        pRecent->addAction(text(CInterfaceText::RecentEmpty))->setEnabled(false);
        AddItem(menu, text(CInterfaceText::SaveItem), kSaveItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::SaveAsItem)), kSaveAsItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::ReadFromPanelItem)), kReadFromPanelItem);
        menu.addSeparator();
        AddItem(menu, text(CInterfaceText::UndoItem), kUndoItem);
        AddItem(menu, text(CInterfaceText::RedoItem), kRedoItem);
        menu.addSeparator();
        AddItem(menu, OpensDialog(text(CInterfaceText::NewSiteItem)), kNewSiteItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::OpenSiteItem)), kOpenSiteItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::ExportReportItem)), kExportReportItem);
        menu.addSeparator();
        AddItem(menu, text(CInterfaceText::ExitItem), kExitItem);
    };
    fill(m_menuChinese, CInterfaceText::kChineseBase);
    fill(m_menuEnglish, CInterfaceText::kEnglishBase);
}

void CMenuButton::BuildFunctionMenu()
{
    FillFunctionMenu(m_menuChinese, kChineseFunction, CInterfaceText::kChineseBase);
    FillFunctionMenu(m_menuEnglish, kEnglishFunction, CInterfaceText::kEnglishBase);
}

void CMenuButton::BuildHelpMenu()
{
    const auto fill = [](QMenu& menu, int nBase) {
        const auto text = [nBase](auto text) { return MenuText(nBase, text); };
        AddItem(menu, text(CInterfaceText::UserGuideItem), kUserGuideItem);
        AddItem(menu, OpensDialog(text(CInterfaceText::ShortcutsItem)), kShortcutsItem);
        menu.addSeparator();
        AddItem(menu, OpensDialog(text(CInterfaceText::AboutItem)), kAboutItem);
    };
    fill(m_menuChinese, CInterfaceText::kChineseBase);
    fill(m_menuEnglish, CInterfaceText::kEnglishBase);
}

QString CMenuButton::RecentItem(int nItem)
{
    return QStringLiteral("Recent%1").arg(nItem);
}

void CMenuButton::UpdateFileItems()
{
    // DropMenu calls this for whichever caption is pressed, and the other menus have no such
    // items.
    if (m_nMenuId != FileMenu)
        return;
    const QStringList files = CWindowSettings::RecentFiles();
    UpdateRecentItems(m_menuChinese, files, true);
    UpdateRecentItems(m_menuEnglish, files, false);
    UpdateUndoItems();
}

void CMenuButton::UpdateUndoItems()
{
    const CProjectDocument& document = m_pSession->m_document;
    for (QMenu* pMenu : {&m_menuChinese, &m_menuEnglish}) {
        FindItem(*pMenu, kUndoItem)->setEnabled(document.CanUndo());
        FindItem(*pMenu, kRedoItem)->setEnabled(document.CanRedo());
    }
}

// "2  room.tvk  (/home/ann/rooms)"; a file no longer there is greyed and
// says so.
void CMenuButton::UpdateRecentItems(QMenu& menu, const QStringList& files, bool bChinese) const
{
    const int nBase = bChinese ? CInterfaceText::kChineseBase : CInterfaceText::kEnglishBase;
    for (int nItem = 1; nItem <= CWindowSettings::kRecentCount; ++nItem) {
        QAction* pItem = FindItem(menu, RecentItem(nItem));
        // Entries count from 1 and the list from 0. With three files, entries 1 to 3 show and the
        // rest are hidden, keeping their old text.
        const bool bListed = nItem <= files.size();
        pItem->setVisible(bListed);
        if (!bListed)
            continue;
        const QFileInfo file(files.at(nItem - 1));
        // The ampersand makes the number the entry's access key. Name and folder go into one arg
        // call, so a "%3" in a file name is not taken for a place to fill.
        QString strText = QStringLiteral("&%1  %2  (%3)")
                              .arg(nItem)
                              .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
        const bool bThere = file.isFile();
        if (!bThere)
            strText += QStringLiteral("  ") + MenuText(nBase, CInterfaceText::RecentMissing);
        pItem->setText(strText);
        // The text is made for reading and may carry the missing note, so the full path travels in
        // the action's data.
        pItem->setData(file.absoluteFilePath());
        pItem->setEnabled(bThere);
    }
    // The placeholder that says the list is empty.
    menu.findChild<QAction*>(kOpenRecentItem)->menu()->actions().constLast()->setVisible(files.isEmpty());
}

void CMenuButton::SelectPort(int nPort)
{
    // A number outside the range selects COM1, so 0 or a negative number ends up there too.
    m_pSession->EnableOnlyPort((nPort >= 2 && nPort <= CPortMap::kPortCount) ? nPort : 1);
    update();
}

void CMenuButton::UpdateMenuState(QMenu& menu, const QString& strLanguageItem) const
{
    // The menu in a language is the one shown while that language is current, so its own language
    // item can stay checked for good.
    SetChecked(menu, strLanguageItem, true);
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        // Ports count from 1 and the flags from 0: COM3 reads flag 2.
        if (QAction* pItem = FindItem(menu, CPortMap::PortName(nPort)))
            pItem->setEnabled(m_pSession->m_bComEnabled[nPort - 1] != 0);
    }
    // With port number 0 the check marks stay as they were; otherwise the loop below checks one
    // port and unchecks the others.
    const int nComPort = m_pSession->ComPortNumber();
    if (nComPort == 0)
        return;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        SetChecked(menu, CPortMap::PortName(nPort), nPort == nComPort);
}

QAction* CMenuButton::FindItem(const QMenu& menu, const QString& strItem)
{
    // The search goes down into submenus, so a port or language item is found from the top menu.
    // The result is null when the menu has no such item.
    return menu.findChild<QAction*>(strItem);
}

void CMenuButton::ConnectItem(const QString& strItem, const std::function<void()>& fnCommand)
{
    // Both menus are connected, so the command works in either language. The queued connection
    // runs it from the event loop, after the menu's own handling of the choice has returned. A
    // second call for the same item adds a second connection, and the command would run twice.
    for (QMenu* pMenu : {&m_menuChinese, &m_menuEnglish}) {
        if (QAction* pAction = FindItem(*pMenu, strItem))
            connect(pAction, &QAction::triggered, this, fnCommand, Qt::QueuedConnection);
    }
}

// Unlike the enabled states, which the menu shows as they were before the
// probe, the names say at once what each port is now.
void CMenuButton::UpdatePortTexts()
{
    for (QMenu* pMenu : {&m_menuChinese, &m_menuEnglish}) {
        for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
            QAction* pItem = FindItem(*pMenu, CPortMap::PortName(nPort));
            if (pItem)
                pItem->setText(PortItemText(nPort, pMenu == &m_menuChinese));
        }
    }
}

// "COM3  tcp://10.0.0.7:4001", and while the probe has not yet reached
// it, "checking…" after it in the menu's language.
QString CMenuButton::PortItemText(int nPort, bool bChinese) const
{
    QString strText = CPortMap::PortName(nPort);
    const QString& strSummary = m_pSession->m_portSummaries[nPort - 1];
    if (!strSummary.isEmpty())
        strText += QStringLiteral("  ") + strSummary;
    // The checking note follows the summary rather than replacing it, so what is already known of
    // the port stays readable.
    if (m_pSession->m_bPortChecking[nPort - 1]) {
        const int nBase = bChinese ? CInterfaceText::kChineseBase : CInterfaceText::kEnglishBase;
        strText += QStringLiteral("  ") + MenuText(nBase, CInterfaceText::PortChecking);
    }
    return strText;
}

void CMenuButton::UpdateBothMenus()
{
    UpdateMenuState(m_menuChinese, kChineseItem);
    UpdateMenuState(m_menuEnglish, kEnglishItem);
}

void CMenuButton::OnLButtonDown()
{
    // The press counts once the hover face is showing; before that it just repaints.
    if (m_bHover) {
        DropMenu();
        // The mouse has been over the menu, not the button, since it opened.
        m_bHover = false;
        m_bTracking = false;
    }
    update();
}

void CMenuButton::OnMenuKey()
{
    // The keyboard needs no hover, so a busy session is tested for here.
    if (m_pSession->IsBusy())
        return;
    DropMenu();
    update();
}

void CMenuButton::ChooseItem(const QString& strItem)
{
    if (m_pSession->IsBusy())
        return;
    // Going through the action gives a shortcut the same effect as a choice in the menu, and a
    // greyed item, such as Undo with nothing to undo, ignores the trigger.
    if (QAction* pItem = FindItem(CurrentMenu(), strItem))
        pItem->trigger();
}

QMenu& CMenuButton::CurrentMenu()
{
    return m_pSession->IsChinese() ? m_menuChinese : m_menuEnglish;
}

void CMenuButton::DropMenu()
{
    // The menu opens at the button's lower left corner: for a height of 30 this is the point (0,
    // 30) in screen coordinates.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    UpdateFileItems();
    // Only the Function menu shows the ports.
    if (m_nMenuId == FunctionMenu) {
        // The probe is asked for before the texts are made, so they are built from the session's
        // port state as it stands after that call.
        m_pSession->ProbePorts();
        UpdatePortTexts();
    }
    CInteraction::Current().PopupMenu(CurrentMenu(), below);
    UpdateBothMenus();
}

void CMenuButton::mousePressEvent(QMouseEvent* pEvent)
{
    // The base class is not called, so the button does not go down and the menu opens at the
    // press, not at the release. Other mouse buttons do nothing.
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonDown();
}

void CMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFace(painter);
    DrawCaptionText(painter);
    PaintFocusRing(painter);
    // A repaint also brings the menus' states up to date. SelectPort relies on this: it changes
    // the session and then just calls update().
    UpdateBothMenus();
}

CInterfaceText::Offset CMenuButton::CaptionText() const
{
    // An unknown id falls back to the File text here, which is why DrawCaptionText tests the id
    // itself and draws nothing for one it does not know.
    switch (m_nMenuId) {
    case FunctionMenu: return CInterfaceText::FunctionCaption;
    case HelpMenu: return CInterfaceText::HelpCaption;
    default: return CInterfaceText::FileCaption;
    }
}

void CMenuButton::DrawCaptionText(QPainter& painter) const
{
    if (m_nMenuId != FileMenu && m_nMenuId != FunctionMenu && m_nMenuId != HelpMenu)
        return;
    painter.setPen(kCaptionColour);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_pSession->LoadText(CaptionText()));
}
