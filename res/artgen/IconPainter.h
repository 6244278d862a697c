#pragma once

#include <QImage>
#include <QList>

// The application icon: the logo mark on a tile of the panel's green.
class CIconPainter
{
public:
    // The 32 x 32 design drawn on nSide x nSide pixels, transparent corners.
    static QImage Paint(int nSide);

    // The sides the desktop's icon theme and the window take.
    static const QList<int>& Sides();
};
