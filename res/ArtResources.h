#pragma once

#include <QString>

// Where the compiled-in pictures live in the resource system.
class CArtResources
{
public:
    // The panel picture behind the keys: 758 x 494, 24-bit RGB.
    static QString PanelPath();

    // The application icon: 32 x 32 with an alpha channel.
    static QString IconPath();
};
