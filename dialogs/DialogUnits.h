#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// Dialog layouts are given in dialog units, which scale with the dialog's
// font: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    QRect ToPixels(int nX, int nY, int nWidth, int nHeight) const;
    QSize ToPixels(int nWidth, int nHeight) const;
    // Creates the widget's geometry from dialog units.
    void Place(QWidget& widget, int nX, int nY, int nWidth, int nHeight) const;

private:
    int m_nBaseX;
    int m_nBaseY;
};
