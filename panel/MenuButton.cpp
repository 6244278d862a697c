#include "MenuButton.h"

#include "InterfaceText.h"
#include "Interaction.h"
#include "PortMap.h"
#include "Session.h"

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
    if (QAction* pAction = CMenuButton::FindItem(menu, strItem)) {
        pAction->setCheckable(true);
        pAction->setChecked(bChecked);
    }
}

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
    AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::VerifyItem)), CMenuButton::kVerifyItem);
    AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::TrafficItem)), CMenuButton::kTrafficItem);
    QMenu* pCom = menu.addMenu(QString::fromUtf16(texts.pszCom));
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        AddItem(*pCom, CPortMap::PortName(nPort), CPortMap::PortName(nPort));
    AddItem(*pCom, CInterfaceText::Load(nBase + CInterfaceText::OtherPortItem), CMenuButton::kOtherPortItem);
    QMenu* pLanguage = menu.addMenu(QString::fromUtf16(texts.pszLanguage));
    AddItem(*pLanguage, QString::fromUtf16(texts.pszChinese), CMenuButton::kChineseItem);
    AddItem(*pLanguage, QString::fromUtf16(texts.pszEnglish), CMenuButton::kEnglishItem);
    menu.addSeparator();
    AddItem(menu, OpensDialog(QString::fromUtf16(texts.pszFont)), CMenuButton::kFontItem);
}

} // namespace

CMenuButton::CMenuButton(QWidget* pParent)
    : CHoverButton(pParent)
{
}

// The session outlives the window in the tests, which make many.
CMenuButton::~CMenuButton()
{
    if (m_pSession && m_nMenuId == FunctionMenu)
        m_pSession->m_fnPortsProbed = nullptr;
}

void CMenuButton::CreateCaption(CSession& session, const QString& strCaption, const QRect& rect, QWidget* pParent,
                                int nId)
{
    m_pSession = &session;
    m_nMenuId = nId;
    switch (nId) {
    case FileMenu: BuildFileMenu(); break;
    case FunctionMenu:
        BuildFunctionMenu();
        // The probe's findings reach the menus as they arrive, even one
        // that is open.
        session.m_fnPortsProbed = [this] {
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
    setGeometry(rect);
    show();
}

// The File and Help menus take their texts by fixed string id, so each
// menu keeps its language whatever the current one is.
void CMenuButton::BuildFileMenu()
{
    const auto fill = [](QMenu& menu, int nBase) {
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::OpenItem)), kOpenItem);
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::NewSiteItem)), kNewSiteItem);
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::OpenSiteItem)), kOpenSiteItem);
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::SaveItem)), kSaveItem);
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::ReadFromPanelItem)), kReadFromPanelItem);
        AddItem(menu, OpensDialog(CInterfaceText::Load(nBase + CInterfaceText::ExportReportItem)), kExportReportItem);
        menu.addSeparator();
        AddItem(menu, CInterfaceText::Load(nBase + CInterfaceText::ExitItem), kExitItem);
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
    AddItem(m_menuChinese, OpensDialog(CInterfaceText::Load(CInterfaceText::kChineseBase + CInterfaceText::AboutItem)),
            kAboutItem);
    AddItem(m_menuEnglish, OpensDialog(CInterfaceText::Load(CInterfaceText::kEnglishBase + CInterfaceText::AboutItem)),
            kAboutItem);
}

void CMenuButton::SelectPort(int nPort)
{
    m_pSession->EnableOnlyPort((nPort >= 2 && nPort <= CPortMap::kPortCount) ? nPort : 1);
    update();
}

void CMenuButton::UpdateMenuState(QMenu& menu, const QString& strLanguageItem) const
{
    SetChecked(menu, strLanguageItem, true);
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        if (QAction* pItem = FindItem(menu, CPortMap::PortName(nPort)))
            pItem->setEnabled(m_pSession->m_bComEnabled[nPort - 1] != 0);
    }
    const int nComPort = m_pSession->ComPortNumber();
    if (nComPort == 0)
        return;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        SetChecked(menu, CPortMap::PortName(nPort), nPort == nComPort);
}

QAction* CMenuButton::FindItem(const QMenu& menu, const QString& strItem)
{
    return menu.findChild<QAction*>(strItem);
}

void CMenuButton::ConnectItem(const QString& strItem, const std::function<void()>& fnCommand)
{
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
    if (m_pSession->m_bPortChecking[nPort - 1]) {
        const int nBase = bChinese ? CInterfaceText::kChineseBase : CInterfaceText::kEnglishBase;
        strText += QStringLiteral("  ") + CInterfaceText::Load(nBase + CInterfaceText::PortChecking);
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
    if (m_pSession->IsBusy())
        return;
    DropMenu();
    update();
}

void CMenuButton::ChooseItem(const QString& strItem)
{
    if (m_pSession->IsBusy())
        return;
    if (QAction* pItem = FindItem(CurrentMenu(), strItem))
        pItem->trigger();
}

QMenu& CMenuButton::CurrentMenu()
{
    return m_pSession->IsChinese() ? m_menuChinese : m_menuEnglish;
}

void CMenuButton::DropMenu()
{
    const QPoint below = mapToGlobal(QPoint(0, height()));
    // Only the Function menu shows the ports.
    if (m_nMenuId == FunctionMenu) {
        m_pSession->ProbePorts();
        UpdatePortTexts();
    }
    CInteraction::Current().PopupMenu(CurrentMenu(), below);
    UpdateBothMenus();
}

void CMenuButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        OnLButtonDown();
}

void CMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFace(painter);
    DrawCaptionText(painter);
    UpdateBothMenus();
}

void CMenuButton::DrawCaptionText(QPainter& painter) const
{
    int nOffset = 0;
    switch (m_nMenuId) {
    case FileMenu: nOffset = CInterfaceText::FileCaption; break;
    case FunctionMenu: nOffset = CInterfaceText::FunctionCaption; break;
    case HelpMenu: nOffset = CInterfaceText::HelpCaption; break;
    default: return;
    }
    painter.setPen(kCaptionColour);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_pSession->LoadText(nOffset));
}
