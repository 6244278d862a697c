#include "FittedText.h"

#include <QFontMetrics>
#include <QLabel>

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
}
