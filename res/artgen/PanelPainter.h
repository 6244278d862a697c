#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// The face of the wall panel behind the keys: a green band with the maker's
// logo over a dark moulded field.
class CPanelPainter
{
public:
    // The whole picture, 24-bit RGB, nScale device pixels to the window's
    // pixel (2 for a screen at 200 %).
    static QImage Paint(int nScale);

private:
    static void PaintField(QPainter& painter);
    static void PaintEllipse(QPainter& painter, const QRectF& rect);
    static void PaintBand(QPainter& painter);
    static void PaintSweep(QPainter& painter);
    static void PaintBandEdge(QPainter& painter);
    static void PaintLogo(QPainter& painter);
    static void PaintWells(QPainter& painter);
    static void PaintWell(QPainter& painter, const QRectF& rect, int nDepth);
    static void PaintArc(QPainter& painter);
    static void PaintArcStroke(QPainter& painter, const QPointF& ptOffset, const QColor& color);
};
