#include "CaptionKeyboard.h"

#include "MenuButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

namespace {

constexpr int kClosesOnly = -1;

struct ItemShortcut
{
    QKeyCombination keys;
    int nCaption;
    QString strItem;
};

} // namespace

CCaptionKeyboard::CCaptionKeyboard(const Captions& captions, QWidget* pWindow)
    : QObject(pWindow)
    , m_captions(captions)
{
    for (int nCaption = 0; nCaption < int(m_captions.size()); ++nCaption) {
        const QChar chLetter = Letter(nCaption);
        const QKeyCombination altLetter = Qt::ALT | Qt::Key(chLetter.unicode());
        if (NextWithLetter(-1, chLetter) == nCaption)
            AddMenuShortcut(QKeySequence(altLetter), chLetter, pWindow);
        // The keys are the same in both languages: a caption that shares
        // its letter with one before it takes the letter once more.
        std::array<QKeyCombination, 4> presses;
        presses.fill(QKeyCombination::fromCombined(0));
        int nPresses = 0;
        for (int nBefore = 0; nBefore <= nCaption && nPresses < int(presses.size()); ++nBefore) {
            if (Letter(nBefore) == chLetter)
                presses[size_t(nPresses++)] = altLetter;
        }
        m_captions[nCaption]->SetMenuKeys(QKeySequence(presses[0], presses[1], presses[2], presses[3]));
        for (QMenu* pMenu : {&m_captions[nCaption]->m_menuChinese, &m_captions[nCaption]->m_menuEnglish})
            pMenu->installEventFilter(this);
    }
    AddMenuShortcut(QKeySequence(Qt::Key_F10), std::nullopt, pWindow);

    const std::array<ItemShortcut, 10> items = {{
        {Qt::CTRL | Qt::Key_N, 0, CMenuButton::kNewItem},
        {Qt::CTRL | Qt::Key_O, 0, CMenuButton::kOpenItem},
        {Qt::CTRL | Qt::Key_S, 0, CMenuButton::kSaveItem},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, 0, CMenuButton::kSaveAsItem},
        {Qt::CTRL | Qt::Key_Z, 0, CMenuButton::kUndoItem},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 0, CMenuButton::kRedoItem},
        {Qt::CTRL | Qt::Key_Q, 0, CMenuButton::kExitItem},
        {Qt::CTRL | Qt::Key_T, 1, CMenuButton::kTrafficItem},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_V, 1, CMenuButton::kVerifyItem},
        {Qt::Key_F1, 2, CMenuButton::kUserGuideItem},
    }};
    for (const ItemShortcut& item : items)
        AddItemShortcut(QKeySequence(item.keys), *m_captions[item.nCaption], item.strItem, pWindow);
}

QString CCaptionKeyboard::AccessibleName()
{
    return tr("Menu bar");
}

// The window's shortcuts can fire while one of the menus is open, before
// the menu sees the key.
void CCaptionKeyboard::AddMenuShortcut(const QKeySequence& keys, std::optional<QChar> chLetter, QWidget* pWindow)
{
    auto* pShortcut = new QShortcut(keys, pWindow);
    connect(pShortcut, &QShortcut::activated, this, [this, chLetter] { OnMenuShortcut(chLetter); });
}

void CCaptionKeyboard::OnMenuShortcut(std::optional<QChar> chLetter)
{
    const std::optional<int> nOpen = OpenCaption();
    if (!chLetter) {
        if (nOpen)
            LeaveMenu(*nOpen, kClosesOnly);
        else
            DropMenu(0);
        return;
    }
    const std::optional<int> nNext = NextWithLetter(nOpen.value_or(-1), *chLetter);
    if (nOpen)
        LeaveMenu(*nOpen, *nNext);
    else
        DropMenu(*nNext);
}

void CCaptionKeyboard::DropMenu(int nCaption)
{
    m_pDropping = &m_captions[nCaption]->CurrentMenu();
    m_captions[nCaption]->OnMenuKey();
    m_pDropping = nullptr;
}

std::optional<int> CCaptionKeyboard::OpenCaption() const
{
    for (int nCaption = 0; nCaption < int(m_captions.size()); ++nCaption) {
        const CMenuButton& caption = *m_captions[nCaption];
        if (caption.m_menuChinese.isVisible() || caption.m_menuEnglish.isVisible())
            return nCaption;
    }
    return std::nullopt;
}

void CCaptionKeyboard::LeaveMenu(int nCaption, int nNext)
{
    m_captions[nCaption]->CurrentMenu().close();
    // The next menu drops once this one's popup has returned.
    if (nNext != kClosesOnly)
        QMetaObject::invokeMethod(this, [this, nNext] { DropMenu(nNext); }, Qt::QueuedConnection);
}

// The menus show the keys beside their items; the window's shortcut is what
// chooses them, since a menu that is not open takes no keys.
void CCaptionKeyboard::AddItemShortcut(const QKeySequence& keys, CMenuButton& caption, const QString& strItem,
                                       QWidget* pWindow)
{
    for (QMenu* pMenu : {&caption.m_menuChinese, &caption.m_menuEnglish})
        CMenuButton::FindItem(*pMenu, strItem)->setShortcut(keys);
    auto* pShortcut = new QShortcut(keys, pWindow);
    connect(pShortcut, &QShortcut::activated, &caption, [&caption, strItem] { caption.ChooseItem(strItem); });
}

QChar CCaptionKeyboard::Letter(int nCaption) const
{
    return m_captions[nCaption]->text().at(0).toUpper();
}

std::optional<int> CCaptionKeyboard::NextWithLetter(int nFrom, QChar chLetter) const
{
    const int nCount = int(m_captions.size());
    for (int nStep = 1; nStep <= nCount; ++nStep) {
        const int nCaption = (nFrom + nStep + nCount) % nCount;
        if (Letter(nCaption) == chLetter)
            return nCaption;
    }
    return std::nullopt;
}

std::optional<int> CCaptionKeyboard::Destination(int nCaption, const QMenu& menu, const QKeyEvent& event) const
{
    const int nCount = int(m_captions.size());
    if (event.modifiers() == Qt::AltModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return NextWithLetter(nCaption, QChar(event.key()));
    if (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left:
        return (nCaption + nCount - 1) % nCount;
    case Qt::Key_Right:
        // On an item with a submenu, Right opens the submenu.
        if (menu.activeAction() && menu.activeAction()->menu())
            return std::nullopt;
        return (nCaption + 1) % nCount;
    case Qt::Key_F10:
        return kClosesOnly;
    default:
        return std::nullopt;
    }
}

bool CCaptionKeyboard::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Chosen as it shows, so that the keys already on their way find it;
    // chosen as the keyboard's Down chooses, once the menu is the open
    // popup, so that a first item with a submenu (Function's Infomation) is
    // chosen but not yet opened: chosen earlier, its submenu would open
    // under this menu and never take the keys. Return or Right then opens
    // it, its own first item chosen, as the mouse does.
    if (pEvent->type() == QEvent::ShowToParent && pWatched == m_pDropping && !m_pDropping->actions().isEmpty()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pDropping, &down);
    }
    if (pEvent->type() != QEvent::KeyPress)
        return false;
    for (int nCaption = 0; nCaption < int(m_captions.size()); ++nCaption) {
        CMenuButton& caption = *m_captions[nCaption];
        if (pWatched != &caption.m_menuChinese && pWatched != &caption.m_menuEnglish)
            continue;
        auto& menu = static_cast<QMenu&>(*pWatched);
        const auto& keyEvent = static_cast<QKeyEvent&>(*pEvent);
        // A menu closes when Alt goes down; here Alt leads to a letter.
        if (keyEvent.key() == Qt::Key_Alt)
            return true;
        const std::optional<int> nNext = Destination(nCaption, menu, keyEvent);
        if (!nNext)
            return false;
        LeaveMenu(nCaption, *nNext);
        return true;
    }
    return false;
}
