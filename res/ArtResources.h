#pragma once

#include <QIcon>
#include <QImage>

// The pictures compiled into the program.
class CArtResources
{
public:
    // The panel picture behind the keys, 758 x 494 window pixels, painted for
    // a screen at nScale times that (1 or 2); null if the embedded picture is
    // damaged.
    static QImage PanelPicture(int nScale = 1);

    // The application icon at the sides the window and the dialogs use, each
    // drawn for itself.
    static QIcon Icon();
};
