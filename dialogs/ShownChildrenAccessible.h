#pragma once

#include <QAccessibleWidget>
#include <QList>

// A window or container as a screen reader should meet it: only the child
// widgets it shows. Qt lists hidden ones too (a key dialog's layout hides
// the Inquire buttons it has no use for), and a reader then offers them.
class CShownChildrenAccessible : public QAccessibleWidget
{
public:
    CShownChildrenAccessible(QWidget* pWidget, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;

    // Every dialog that has no interface of its own is met this way.
    static void Install();
    // And so is every window of this class (one made straight on QWidget),
    // as a window.
    static void InstallForWindows(const QMetaObject& windowClass);

protected:
    // The children a reader meets, in order.
    virtual QList<QAccessibleInterface*> Children() const;
};
