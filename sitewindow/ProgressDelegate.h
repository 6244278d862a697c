#pragma once

#include <QStyledItemDelegate>

// Draws a cell as a progress bar: the value from CSiteTableModel's
// ProgressRole, the text its display text.
class CProgressDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
