#pragma once

#include <QImage>

class QPainter;

// A check picture, never shipped: the panel with stand-ins for the keys,
// caption buttons and web address where the window puts them, and the icon
// at several sizes underneath.
class CPreviewPainter
{
public:
    static QImage Paint(const QImage& panel, const QImage& icon);

private:
    static void PaintButtons(QPainter& painter);
    static void PaintWebAddress(QPainter& painter);
    static void PaintIconStrip(QPainter& painter, const QImage& icon, int yTop);
};
