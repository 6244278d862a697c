#pragma once

#include "LogFont.h"

#include <QColor>
#include <QFont>

// The one place where the Win32 font description meets Qt's.
class CKeyLabelFont
{
public:
    // lfHeight > 0 is the cell height in pixels, < 0 the character height,
    // 0 the default size; lfWidth is the average character width in pixels
    // (0: the face's own), applied as a horizontal stretch.
    static QFont ToQFont(const CLogFont& logFont);
    // The description Windows' font dialog gives for a choice at 96 dpi: the
    // height as the negative character height in pixels.
    static CLogFont FromQFont(const QFont& font);

    static QColor ToQColor(ColorRef colour);
    static ColorRef FromQColor(const QColor& colour);
};
