#include "MenuButton.h"

#include "CommandIds.h"
#include "InterfaceText.h"
#include "Interaction.h"
#include "PortMap.h"
#include "Session.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kCaptionColour(255, 0, 0);

QAction* AddItem(QMenu& menu, const QString& strText, int nCommandId)
{
    QAction* pAction = menu.addAction(strText);
    pAction->setData(nCommandId);
    return pAction;
}

void SetChecked(const QMenu& menu, int nCommandId, bool bChecked)
{
    if (QAction* pAction = CMenuButton::FindItem(menu, nCommandId)) {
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

void FillFunctionMenu(QMenu& menu, const FunctionTexts& texts)
{
    QMenu* pInformation = menu.addMenu(QString::fromUtf16(texts.pszInformation));
    AddItem(*pInformation, QString::fromUtf16(texts.pszVersion), CommandId::kVersion);
    AddItem(*pInformation, QString::fromUtf16(texts.pszProtocol), CommandId::kKeyParams);
    menu.addSeparator();
    AddItem(menu, QString::fromUtf16(texts.pszUpload), CommandId::kUpload);
    QMenu* pCom = menu.addMenu(QString::fromUtf16(texts.pszCom));
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        AddItem(*pCom, CPortMap::PortName(nPort), CommandId::ComPort(nPort));
    QMenu* pLanguage = menu.addMenu(QString::fromUtf16(texts.pszLanguage));
    AddItem(*pLanguage, QString::fromUtf16(texts.pszChinese), CommandId::kChinese);
    AddItem(*pLanguage, QString::fromUtf16(texts.pszEnglish), CommandId::kEnglish);
    menu.addSeparator();
    AddItem(menu, QString::fromUtf16(texts.pszFont), CommandId::kFont);
}

} // namespace

CMenuButton::CMenuButton(QWidget* pParent)
    : CHoverButton(pParent)
{
}

void CMenuButton::CreateCaption(CSession& session, const QString& strCaption, const QRect& rect, QWidget* pParent,
                                int nId)
{
    m_pSession = &session;
    m_nMenuId = nId;
    switch (nId) {
    case FileMenu: BuildFileMenu(); break;
    case FunctionMenu: BuildFunctionMenu(); break;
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
        AddItem(menu, CInterfaceText::Load(nBase + CInterfaceText::OpenItem), CommandId::kFileOpen);
        AddItem(menu, CInterfaceText::Load(nBase + CInterfaceText::SaveItem), CommandId::kFileSave);
        menu.addSeparator();
        AddItem(menu, CInterfaceText::Load(nBase + CInterfaceText::ExitItem), CommandId::kExit);
    };
    fill(m_menuChinese, CInterfaceText::kChineseBase);
    fill(m_menuEnglish, CInterfaceText::kEnglishBase);
}

void CMenuButton::BuildFunctionMenu()
{
    FillFunctionMenu(m_menuChinese, kChineseFunction);
    FillFunctionMenu(m_menuEnglish, kEnglishFunction);
}

void CMenuButton::BuildHelpMenu()
{
    AddItem(m_menuChinese, CInterfaceText::Load(CInterfaceText::kChineseBase + CInterfaceText::AboutItem),
            CommandId::kAbout);
    AddItem(m_menuEnglish, CInterfaceText::Load(CInterfaceText::kEnglishBase + CInterfaceText::AboutItem),
            CommandId::kAbout);
}

void CMenuButton::SelectPort(int nPort)
{
    const int nEnabled = (nPort >= 2 && nPort <= CPortMap::kPortCount) ? nPort : 1;
    for (int n = 1; n <= CPortMap::kPortCount; ++n)
        m_pSession->m_bComEnabled[n - 1] = n == nEnabled ? 1 : 0;
    update();
}

void CMenuButton::UpdateMenuState(QMenu& menu, int nLanguageItem) const
{
    SetChecked(menu, nLanguageItem, true);
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        if (QAction* pItem = FindItem(menu, CommandId::ComPort(nPort)))
            pItem->setEnabled(m_pSession->m_bComEnabled[nPort - 1] != 0);
    }
    const int nComPort = m_pSession->ComPortNumber();
    if (nComPort == 0)
        return;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        SetChecked(menu, CommandId::ComPort(nPort), nPort == nComPort);
}

QAction* CMenuButton::FindItem(const QMenu& menu, int nCommandId)
{
    for (QAction* pAction : menu.actions()) {
        if (pAction->menu()) {
            if (QAction* pFound = FindItem(*pAction->menu(), nCommandId))
                return pFound;
        } else if (!pAction->isSeparator() && pAction->data().toInt() == nCommandId) {
            return pAction;
        }
    }
    return nullptr;
}

void CMenuButton::UpdateBothMenus()
{
    UpdateMenuState(m_menuChinese, CommandId::kChinese);
    UpdateMenuState(m_menuEnglish, CommandId::kEnglish);
}

void CMenuButton::OnLButtonDown()
{
    QAction* pChosen = nullptr;
    if (m_bHover) {
        const QPoint below = mapToGlobal(QPoint(0, height()));
        m_pSession->ProbePorts();
        QMenu& menu = m_pSession->IsChinese() ? m_menuChinese : m_menuEnglish;
        pChosen = CInteraction::Current().PopupMenu(menu, below);
        UpdateBothMenus();
    }
    update();
    // The command runs once the menu has closed and the button is updated,
    // as a command posted by the menu would.
    if (pChosen)
        Q_EMIT CommandChosen(pChosen->data().toInt());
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
