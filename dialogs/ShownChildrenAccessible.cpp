#include "ShownChildrenAccessible.h"

#include <QDialog>
#include <QFocusFrame>
#include <QMenu>

namespace {

// Asked for each class from the most derived one up, so a dialog with an
// interface of its own (a notice, a message box) keeps it. A window made
// straight on QWidget is answered for its own class, never for QWidget:
// while QWidget's destructor runs the object is one no longer, and no
// interface must be made for it then.
QAccessibleInterface* WindowAccessible(const QString& strClass, QObject* pObject)
{
    if (!pObject->isWidgetType())
        return nullptr;
    auto* pWidget = static_cast<QWidget*>(pObject);
    if (strClass == QLatin1String(QDialog::staticMetaObject.className()))
        return new CShownChildrenAccessible(pWidget, QAccessible::Dialog);
    const QMetaObject& meta = *pObject->metaObject();
    if (pWidget->isWindow() && meta.superClass() == &QWidget::staticMetaObject
        && strClass == QLatin1String(meta.className()))
        return new CShownChildrenAccessible(pWidget, QAccessible::Client);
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
        QAccessible::installFactory(WindowAccessible);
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
