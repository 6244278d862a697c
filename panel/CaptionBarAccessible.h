#pragma once

#include <QAccessibleObject>

class CCaptionKeyboard;

// The three captions as a screen reader meets them: the items of a menu bar
// named in the window's language, in place of the captions among the
// panel's children. The captions stay children of the panel, where they are
// drawn; the bar is the caption keyboard, which offers them as one.
class CCaptionBarAccessible : public QAccessibleObject
{
public:
    explicit CCaptionBarAccessible(CCaptionKeyboard* pKeyboard);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text textKind) const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    QWindow* window() const override;

    // The bar, the captions as its items and the panel (a widget of
    // panelClass, the captions' parent) with the bar among its children.
    static void Install(const QMetaObject& panelClass);

private:
    const CCaptionKeyboard& Keyboard() const;
};
