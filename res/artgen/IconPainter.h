#pragma once

#include <QImage>

// The application icon: the logo mark on a tile of the panel's green.
class CIconPainter
{
public:
    // 32 x 32 with transparent corners.
    static QImage Paint();
};
