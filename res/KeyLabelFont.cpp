/*
 * Converts a Win32-style font record to a QFont and back, and a ColorRef to a QColor and back. On
 * the way to Qt the face, weight and flags are set first, then the height, and the width last,
 * because the later steps measure the font as built so far. Those measurements stay in a table
 * shared by all calls.
 */
#include "KeyLabelFont.h"

#include "CodePage.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr int kMaxStretch = 4000;
constexpr qint32 kNormalWeight = 400;
constexpr qint32 kMaxWeight = 1000;
constexpr quint8 kFamilyMask = 0xF0;
constexpr quint8 kFamilyRoman = 0x10;
constexpr quint8 kFamilySwiss = 0x20;
constexpr quint8 kFamilyModern = 0x30;

// Without a face the pitch-and-family byte is all that says what to look like.
void ApplyFamilyHint(QFont& font, quint8 nPitchAndFamily)
{
    // The high four bits hold the family and the low ones the pitch: 0x31 masks to 0x30 and asks
    // for a monospaced face.
    switch (nPitchAndFamily & kFamilyMask) {
    case kFamilyRoman: font.setStyleHint(QFont::Serif); break;
    case kFamilySwiss: font.setStyleHint(QFont::SansSerif); break;
    case kFamilyModern: font.setStyleHint(QFont::Monospace); break;
    default: break;
    }
}

// How tall a face's line cell and how wide its average character are per
// pixel of its size. The proportions hold at every size, so each face is
// measured once rather than at every paint of every key.
struct FaceProportions
{
    double dCellPerPixel = 1.0;
    double dAverageWidthPerPixel = 0.5;
};

constexpr int kMeasuringPixelSize = 100;

FaceProportions ProportionsOf(QFont font)
{
    static QHash<QString, FaceProportions> measured;
    // The font is a copy, so the caller's size is untouched. Fixing the size before taking the key
    // lets one entry serve every size of a face.
    font.setPixelSize(kMeasuringPixelSize);
    const QString strKey = font.key();
    const auto known = measured.constFind(strKey);
    if (known != measured.cend())
        return *known;
    const QFontMetricsF metrics(font);
    FaceProportions proportions;
    // A face without usable metrics keeps the defaults 1.0 and 0.5, so the callers never divide by
    // zero.
    if (metrics.height() > 0 && metrics.averageCharWidth() > 0) {
        proportions.dCellPerPixel = metrics.height() / kMeasuringPixelSize;
        proportions.dAverageWidthPerPixel = metrics.averageCharWidth() / kMeasuringPixelSize;
    }
    measured.insert(strKey, proportions);
    return proportions;
}

int PixelSizeForCell(const QFont& font, int nCellHeight)
{
    // With 1.25 cell pixels per size pixel, a cell of 20 gives size 16. The floor of 1 matters
    // because Qt refuses a pixel size of 0.
    return std::max(1, int(std::lround(nCellHeight / ProportionsOf(font).dCellPerPixel)));
}

void ApplyWidth(QFont& font, qint32 nAverageWidth)
{
    // pixelSize() is -1 while the font is sized in points, as after lfHeight 0; QFontInfo then
    // gives the resolved size.
    const int nPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const double dNatural = ProportionsOf(font).dAverageWidthPerPixel * nPixels;
    if (nAverageWidth <= 0 || dNatural <= 0)
        return;
    // Stretch is a percentage: 12 wanted over a natural 8 gives 150.
    font.setStretch(std::clamp(int(std::lround(nAverageWidth * 100 / dNatural)), 1, kMaxStretch));
}

} // namespace

QFont CKeyLabelFont::ToQFont(const CLogFont& logFont)
{
    QFont font;
    const QByteArray strFace = logFont.FaceName();
    if (!strFace.isEmpty())
        font.setFamily(CCodePage::ToUnicode(strFace));
    else
        ApplyFamilyHint(font, logFont.lfPitchAndFamily);
    // Weight 0 means "don't care" in Win32 and becomes normal; a negative one is clamped to 1.
    const qint32 nWeight = logFont.lfWeight == 0 ? kNormalWeight : std::clamp(logFont.lfWeight, 1, kMaxWeight);
    font.setWeight(static_cast<QFont::Weight>(nWeight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    if (logFont.lfHeight < 0)
        font.setPixelSize(-logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        font.setPixelSize(PixelSizeForCell(font, logFont.lfHeight));
    ApplyWidth(font, logFont.lfWidth);
    return font;
}

CLogFont CKeyLabelFont::FromQFont(const QFont& font)
{
    CLogFont logFont;
    const double dPoints = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // 12 points give 12 * 96 / 72 = 16, stored as -16.
    logFont.lfHeight = -static_cast<qint32>(std::lround(dPoints * kScreenDpi / kPointsPerInch));
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    logFont.SetFaceName(CCodePage::FromUnicode(font.family()));
    return logFont;
}

QColor CKeyLabelFont::ToQColor(ColorRef colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

ColorRef CKeyLabelFont::FromQColor(const QColor& colour)
{
    // Alpha is dropped, since a ColorRef has no place for it.
    return MakeColorRef(quint8(colour.red()), quint8(colour.green()), quint8(colour.blue()));
}
