#pragma once

#include "PanelKeys.h"

#include <QRect>
#include <QSize>

#include <array>

// Where the keys sit on the panel picture, in window pixels: the window lays
// its keys there and the report draws their labels there.
class CKeyPlaces
{
public:
    // The picture's size in window pixels.
    static constexpr QSize kPictureSize{758, 494};

    // In the order of CPanelKeys::Table().
    static const std::array<QRect, CPanelKeys::kCount>& Keys();
};
