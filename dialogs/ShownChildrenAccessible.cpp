#include "ShownChildrenAccessible.h"

#include <QDialog>
#include <QFocusFrame>
#include <QMenu>

namespace {

// The window classes met with their shown children only.
QList<const QMetaObject*>& WindowClasses()
{
    static QList<const QMetaObject*> classes;
    return classes;
}

// Asked for each class from the most derived one up, so a dialog with an
// interface of its own (a notice, a message box) keeps it. QWidget itself is
// never answered: while QWidget's destructor runs the object is a dialog or
// a window of its class no longer, and no interface must be made for it then.
QAccessibleInterface* DialogAccessible(const QString& strClass, QObject* pObject)
{
    if (!pObject->isWidgetType())
        return nullptr;
    auto* pWidget = static_cast<QWidget*>(pObject);
    if (strClass == QLatin1String(QDialog::staticMetaObject.className()))
        return new CShownChildrenAccessible(pWidget, QAccessible::Dialog);
    for (const QMetaObject* pClass : WindowClasses()) {
        if (strClass == QLatin1String(pClass->className()))
            return new CShownChildrenAccessible(pWidget, QAccessible::Window);
    }
    return nullptr;
}

// What Qt leaves out of a widget's children besides: windows of their own,
// menus and the focus frame.
bool IsReaderChild(const QWidget& widget)
{
    return !widget.isHidden() && !widget.isWindow() && !qobject_cast<const QMenu*>(&widget)
        && !qobject_cast<const QFocusFrame*>(&widget);
}

} // namespace

CShownChildrenAccessible::CShownChildrenAccessible(QWidget* pWidget, QAccessible::Role role)
    : QAccessibleWidget(pWidget, role)
{
}

void CShownChildrenAccessible::Install()
{
    static const bool bInstalled = [] {
        QAccessible::installFactory(DialogAccessible);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

void CShownChildrenAccessible::InstallForWindows(const QMetaObject& windowClass)
{
    Install();
    if (!WindowClasses().contains(&windowClass))
        WindowClasses() << &windowClass;
}

QList<QAccessibleInterface*> CShownChildrenAccessible::Children() const
{
    QList<QAccessibleInterface*> children;
    for (QObject* pObject : widget()->children()) {
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        if (!pWidget || !IsReaderChild(*pWidget))
            continue;
        if (QAccessibleInterface* pChild = QAccessible::queryAccessibleInterface(pWidget))
            children << pChild;
    }
    return children;
}

int CShownChildrenAccessible::childCount() const
{
    return int(Children().size());
}

QAccessibleInterface* CShownChildrenAccessible::child(int nIndex) const
{
    const QList<QAccessibleInterface*> children = Children();
    return nIndex >= 0 && nIndex < children.size() ? children.at(nIndex) : nullptr;
}

int CShownChildrenAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    return int(Children().indexOf(const_cast<QAccessibleInterface*>(pChild)));
}
