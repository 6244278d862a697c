#pragma once

#include <QStyledItemDelegate>

// Draws a cell as a progress bar: the value and its maximum from
// CSiteTableModel's ProgressRole and ProgressTotalRole, the text its display text.
class CProgressDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
