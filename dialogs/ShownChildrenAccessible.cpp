#include "ShownChildrenAccessible.h"

#include <QDialog>
#include <QFocusFrame>
#include <QMenu>

namespace {

// Asked for each class from the most derived one up, so a dialog with an
// interface of its own (a notice, a message box) keeps it. Only QDialog is
// answered, never QWidget: while QWidget's destructor runs the object is a
// dialog no longer, and no interface must be made for it then.
QAccessibleInterface* DialogAccessible(const QString& strClass, QObject* pObject)
{
    if (strClass != QLatin1String(QDialog::staticMetaObject.className()) || !pObject->isWidgetType())
        return nullptr;
    return new CShownChildrenAccessible(static_cast<QWidget*>(pObject), QAccessible::Dialog);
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
