/*
 * Draws the icon as vector shapes on a 32-unit square, which the painter's scale brings to the
 * wanted side. The layers go down back to front: gradient tile, blue sweep, white mark.
 */
#include "IconPainter.h"

#include "LogoShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kDesignSide = 32;
}

const QList<int>& CIconPainter::Sides()
{
    static const QList<int> sides = {16, 22, 24, 32, 48, 64, 128, 256};
    return sides;
}

QImage CIconPainter::Paint(int nSide)
{
    QImage image(nSide, nSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(qreal(nSide) / kDesignSide, qreal(nSide) / kDesignSide);
        // The half-unit inset keeps the 1-unit outline, centred on this edge, within 0 to 32.
        const QRectF tile(0.5, 0.5, 31, 31);
        QLinearGradient green(tile.topLeft(), tile.bottomRight());
        green.setColorAt(0, QColor(40, 170, 80));
        green.setColorAt(1, QColor(5, 105, 60));
        painter.setPen(QPen(QColor(3, 70, 45), 1));
        painter.setBrush(green);
        painter.drawRoundedRect(tile, 6, 6);

        // The band's blue sweep, rising across the lower right corner.
        QPainterPath sweep(QPointF(4, 31.5));
        sweep.cubicTo(QPointF(14, 31), QPointF(24, 27), QPointF(31.5, 18));
        sweep.lineTo(31.5, 26);
        sweep.quadTo(31.5, 31.5, 26, 31.5);
        sweep.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 130, 225, 220));
        painter.drawPath(sweep);

        painter.setBrush(Qt::white);
        painter.drawPath(CLogoShapes::Mark(QRectF(7, 6, 18, 18)));
    }
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // 3780 dots per metre is about 96 dpi. Scaling it with the side, 7560 for 64, keeps the
    // physical size nearly the same for all sides.
    argb.setDotsPerMeterX(3780 * nSide / kDesignSide);
    argb.setDotsPerMeterY(3780 * nSide / kDesignSide);
    return argb;
}
