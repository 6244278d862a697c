/*
 * Offers a panel's captions to screen readers as the items of one menu bar, although in the widget
 * tree they are children of the panel. Once Install has run, Qt asks PanelPartAccessible for
 * interfaces, and it chooses by class name. The links must agree both ways: the panel leaves out
 * the captions and lists the bar first, the bar lists the captions, and a caption names the bar as
 * its parent. The bar's object is no widget, so its state, rectangle and window come from the
 * captions.
 */
#include "CaptionBarAccessible.h"

#include "CaptionKeyboard.h"
#include "MenuButton.h"
#include "ShownChildrenAccessible.h"

#include <QAccessibleWidget>
#include <QWindow>

namespace {

// Gives null when the panel has no bar as a direct child; both callers then fall back to the plain
// widget behaviour.
CCaptionKeyboard* BarOf(const QWidget& panel)
{
    return panel.findChild<CCaptionKeyboard*>(QString(), Qt::FindDirectChildrenOnly);
}

// A caption: an item of the bar, which a reader can also press to drop its
// menu.
class CaptionAccessible : public QAccessibleWidget
{
public:
    explicit CaptionAccessible(CMenuButton* pCaption)
        : QAccessibleWidget(pCaption, QAccessible::MenuItem)
    {
    }

    QAccessibleInterface* parent() const override
    {
        CCaptionKeyboard* pBar = widget()->parentWidget() ? BarOf(*widget()->parentWidget()) : nullptr;
        return pBar ? QAccessible::queryAccessibleInterface(pBar) : QAccessibleWidget::parent();
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }

    QStringList keyBindingsForAction(const QString& strAction) const override
    {
        if (strAction != pressAction() && strAction != showMenuAction())
            return QAccessibleWidget::keyBindingsForAction(strAction);
        // Both actions share the keys set by the caption keyboard. A second caption with the same
        // letter, say F, has Alt+F twice, as one sequence of two presses.
        return {static_cast<const CMenuButton*>(widget())->MenuKeys().toString(QKeySequence::NativeText)};
    }

    // The menu drops once the reader's request has been answered, as the
    // menu runs until it closes.
    void doAction(const QString& strAction) override
    {
        if (strAction != pressAction() && strAction != showMenuAction()) {
            QAccessibleWidget::doAction(strAction);
            return;
        }
        auto* pCaption = static_cast<CMenuButton*>(widget());
        // The caption is also the context object, so Qt drops the queued call if the caption is
        // destroyed first.
        QMetaObject::invokeMethod(pCaption, [pCaption] { pCaption->OnMenuKey(); }, Qt::QueuedConnection);
    }
};

// The panel: its shown children, the bar in place of the captions.
class PanelAccessible : public CShownChildrenAccessible
{
public:
    explicit PanelAccessible(QWidget* pPanel)
        : CShownChildrenAccessible(pPanel, QAccessible::Client)
    {
    }

protected:
    QList<QAccessibleInterface*> Children() const override
    {
        QList<QAccessibleInterface*> children = CShownChildrenAccessible::Children();
        CCaptionKeyboard* pBar = BarOf(*widget());
        if (!pBar)
            return children;
        // Qt keeps one interface per object, so removal by pointer finds the entry; a caption that
        // is not in the list changes nothing.
        for (const CMenuButton* pCaption : pBar->CaptionButtons())
            children.removeOne(QAccessible::queryAccessibleInterface(const_cast<CMenuButton*>(pCaption)));
        // First, as Tab and the eye meet the captions before the keys.
        children.prepend(QAccessible::queryAccessibleInterface(pBar));
        return children;
    }
};

// The class of the panel, which holds the captions and the bar.
const QMetaObject* g_pPanelClass = nullptr;

QAccessibleInterface* PanelPartAccessible(const QString& strClass, QObject* pObject)
{
    // Tested before the widget check, since the caption keyboard is a plain QObject and would be
    // turned away there.
    if (strClass == QLatin1String(CCaptionKeyboard::staticMetaObject.className()))
        return new CCaptionBarAccessible(static_cast<CCaptionKeyboard*>(pObject));
    if (!pObject->isWidgetType())
        return nullptr;
    if (strClass == QLatin1String(CMenuButton::staticMetaObject.className()))
        return new CaptionAccessible(static_cast<CMenuButton*>(pObject));
    if (g_pPanelClass && strClass == QLatin1String(g_pPanelClass->className()))
        return new PanelAccessible(static_cast<QWidget*>(pObject));
    return nullptr;
}

} // namespace

CCaptionBarAccessible::CCaptionBarAccessible(CCaptionKeyboard* pKeyboard)
    : QAccessibleObject(pKeyboard)
{
}

void CCaptionBarAccessible::Install(const QMetaObject& panelClass)
{
    // Qt asks the factory installed last first, so PanelPartAccessible goes ahead of any that this
    // call installs before it.
    CShownChildrenAccessible::Install();
    g_pPanelClass = &panelClass;
    // The initializer runs once, so a repeated call changes the panel class without installing the
    // factory again.
    static const bool bInstalled = [] {
        QAccessible::installFactory(PanelPartAccessible);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

const CCaptionKeyboard& CCaptionBarAccessible::Keyboard() const
{
    return *static_cast<const CCaptionKeyboard*>(object());
}

QAccessibleInterface* CCaptionBarAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(Keyboard().parent());
}

int CCaptionBarAccessible::childCount() const
{
    return int(Keyboard().CaptionButtons().size());
}

QAccessibleInterface* CCaptionBarAccessible::child(int nIndex) const
{
    if (nIndex < 0 || nIndex >= childCount())
        return nullptr;
    return QAccessible::queryAccessibleInterface(Keyboard().CaptionButtons()[size_t(nIndex)]);
}

int CCaptionBarAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    // Matches by the object behind the interface; a null child falls through to -1.
    for (int nIndex = 0; nIndex < childCount(); ++nIndex) {
        if (pChild && pChild->object() == Keyboard().CaptionButtons()[size_t(nIndex)])
            return nIndex;
    }
    return -1;
}

QAccessibleInterface* CCaptionBarAccessible::focusChild() const
{
    for (int nIndex = 0; nIndex < childCount(); ++nIndex) {
        if (Keyboard().CaptionButtons()[size_t(nIndex)]->hasFocus())
            return child(nIndex);
    }
    return nullptr;
}

QAccessible::Role CCaptionBarAccessible::role() const
{
    return QAccessible::MenuBar;
}

QString CCaptionBarAccessible::text(QAccessible::Text textKind) const
{
    return textKind == QAccessible::Name ? CCaptionKeyboard::AccessibleName() : QString();
}

QAccessible::State CCaptionBarAccessible::state() const
{
    QAccessible::State state;
    // The first caption speaks for all, so there must be at least one.
    const CMenuButton& first = *Keyboard().CaptionButtons().front();
    state.invisible = !first.isVisible();
    state.offscreen = state.invisible;
    return state;
}

QRect CCaptionBarAccessible::rect() const
{
    // Starts as a null rectangle, which adds nothing to a union. Captions of 60 by 20 at (100, 50)
    // and (160, 50) give 120 by 20 at (100, 50).
    QRect bar;
    for (const CMenuButton* pCaption : Keyboard().CaptionButtons())
        bar |= QRect(pCaption->mapToGlobal(QPoint(0, 0)), pCaption->size());
    return bar;
}

QWindow* CCaptionBarAccessible::window() const
{
    // Null until the top-level widget has its native window.
    return Keyboard().CaptionButtons().front()->window()->windowHandle();
}
