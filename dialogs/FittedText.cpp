#include "FittedText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace {
constexpr double kSmallestPointSize = 6.0;
constexpr double kPointStep = 0.5;
}

void CFittedText::SetText(QLabel& label, const QString& strText)
{
    QFont font = label.parentWidget() ? label.parentWidget()->font() : label.font();
    while (font.pointSizeF() > 0 && QFontMetrics(font).horizontalAdvance(strText) > label.width()
           && font.pointSizeF() - kPointStep >= kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - kPointStep);
    label.setFont(font);
    label.setText(strText);
    // Chinese glyphs come from a face with a taller line than the dialog's
    // font; the caption grows about its middle rather than lose their tops.
    const int nLineHeight =
        QFontMetrics(font).boundingRect(QRect(0, 0, label.width(), QWIDGETSIZE_MAX), 0, strText).height();
    if (nLineHeight > label.height()) {
        QRect place = label.geometry();
        place.adjust(0, -(nLineHeight - place.height()) / 2, 0, 0);
        place.setHeight(nLineHeight);
        label.setGeometry(place);
    }
}
