#pragma once

#include <QImage>
#include <QString>

// The pictures compiled into the program.
class CArtResources
{
public:
    // The panel picture behind the keys, 758 x 494; null if the embedded
    // pixels are damaged.
    static QImage PanelPicture();

    // The application icon: 32 x 32 with an alpha channel.
    static QString IconPath();
};
