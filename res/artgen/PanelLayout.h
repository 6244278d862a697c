#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Where the window lays its keys and caption buttons over the picture, so
// that the picture can seat them and keep its drawing clear of them.
class CPanelLayout
{
public:
    struct Item
    {
        QRect rect;
        QString strCaption;
    };

    static QSize PictureSize();

    // The 23 keys, "01" to "21", "27", "28".
    static QList<Item> Keys();

    // "File", "Function", "Help".
    static QList<Item> CaptionButtons();

    // The box in which the window writes the maker's web address.
    static QRect WebAddressBox();

    // Height of the green band across the top, without its closing line.
    static int BandHeight();
};
