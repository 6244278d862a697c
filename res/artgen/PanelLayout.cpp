/*
 * Holds the fixed geometry of the panel in unscaled window pixels. CPanelPainter seats its wells
 * by these rectangles and CPreviewPainter draws its buttons on them, so a change here moves both.
 */
#include "PanelLayout.h"

QSize CPanelLayout::PictureSize()
{
    // CKeyPlaces::kPictureSize states the same size, so the two must change together.
    return QSize(758, 494);
}

QList<CPanelLayout::Item> CPanelLayout::Keys()
{
    QList<Item> keys;
    const int anColumn[] = {90, 180, 270, 360};
    const int anRow[] = {150, 260, 370};
    // Filled row by row, captions 1 to 12: the third key of the second row is 7.
    for (int nRow : anRow) {
        for (int nColumn : anColumn)
            keys.append({QRect(nColumn, nRow, 50, 50), QString::number(keys.size() + 1)});
    }
    keys.append({QRect(460, 370, 50, 50), QStringLiteral("13")});
    keys.append({QRect(560, 370, 50, 50), QStringLiteral("14")});
    keys.append({QRect(660, 370, 50, 50), QStringLiteral("15")});
    keys.append({QRect(660, 290, 50, 50), QStringLiteral("16")});
    keys.append({QRect(660, 210, 50, 50), QStringLiteral("17")});
    keys.append({QRect(660, 130, 50, 50), QStringLiteral("18")});
    keys.append({QRect(520, 260, 28, 28), QStringLiteral("19")});
    keys.append({QRect(460, 260, 30, 30), QStringLiteral("-")});
    keys.append({QRect(580, 260, 30, 30), QStringLiteral("+")});
    // These two must stay last, since the preview derives key numbers 27 and 28 from their
    // positions in the list.
    keys.append({QRect(360, 450, 140, 30), QStringLiteral("Set All Baud Rate")});
    keys.append({QRect(540, 450, 160, 30), QStringLiteral("Set Group Baud Rate")});
    return keys;
}

QList<CPanelLayout::Item> CPanelLayout::CaptionButtons()
{
    return {
        {QRect(460, 65, 70, 20), QStringLiteral("File")},
        {QRect(560, 65, 70, 20), QStringLiteral("Function")},
        {QRect(660, 65, 70, 20), QStringLiteral("Help")},
    };
}

QRect CPanelLayout::WebAddressBox()
{
    const QSize size = PictureSize();
    // Flush with the top right corner, from x = 508 to 758.
    return QRect(size.width() - 250, 0, 250, 60);
}

int CPanelLayout::BandHeight()
{
    return 95;
}
