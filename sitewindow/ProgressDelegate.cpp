#include "ProgressDelegate.h"

#include "SiteTableModel.h"
#include "UploadPlan.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void CProgressDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = CUploadPlan::kStepCount;
    bar.progress = index.data(CSiteTableModel::ProgressRole).toInt();
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    const QStyle* pStyle = option.widget ? option.widget->style() : QApplication::style();
    pStyle->drawControl(QStyle::CE_ProgressBar, &bar, pPainter, option.widget);
}
