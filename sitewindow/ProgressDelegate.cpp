#include "ProgressDelegate.h"

#include "SiteTableModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

void CProgressDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    // A row not yet begun has counted nothing, and shows an empty bar
    // rather than a busy one.
    bar.maximum = std::max(index.data(CSiteTableModel::ProgressTotalRole).toInt(), 1);
    bar.progress = index.data(CSiteTableModel::ProgressRole).toInt();
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    const QStyle* pStyle = option.widget ? option.widget->style() : QApplication::style();
    pStyle->drawControl(QStyle::CE_ProgressBar, &bar, pPainter, option.widget);
}
