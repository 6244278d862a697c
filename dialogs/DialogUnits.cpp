/*
 * Converts dialog units to pixels: a quarter of the font's average letter width across, an eighth
 * of its height down. The bases are fixed on construction, so another font needs a new object.
 */
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace {
const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

int Scale(int nUnits, int nBase, int nDivisor)
{
    // Adding half the divisor rounds to nearest: 7 units at base 6 give 44 / 4 = 11.
    return (nUnits * nBase + nDivisor / 2) / nDivisor;
}
} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // 52 letters divided by 26 give twice the average: 330 pixels become 12, then 6.
    m_nBaseX = (metrics.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

QRect CDialogUnits::ToPixels(int nX, int nY, int nWidth, int nHeight) const
{
    return {Scale(nX, m_nBaseX, 4), Scale(nY, m_nBaseY, 8), Scale(nWidth, m_nBaseX, 4),
            Scale(nHeight, m_nBaseY, 8)};
}

QSize CDialogUnits::ToPixels(int nWidth, int nHeight) const
{
    return {Scale(nWidth, m_nBaseX, 4), Scale(nHeight, m_nBaseY, 8)};
}

void CDialogUnits::Place(QWidget& widget, int nX, int nY, int nWidth, int nHeight) const
{
    widget.setGeometry(ToPixels(nX, nY, nWidth, nHeight));
}
