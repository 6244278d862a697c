/*
 * Converts the project's logical fonts and colours to Qt's and back. ToQFont goes in a fixed
 * order, family, then size, then weight and style, then width, because the size and width steps
 * measure the font as set so far.
 */
#include "KeyLabelFont.h"

#include "CodePage.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

CLogFont g_lfKeyLabel = CLogFont::KeyLabelDefault();
ColorRef g_crKeyLabel = MakeColorRef(0, 0, 0);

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
    switch (nPitchAndFamily & kFamilyMask) {
    case kFamilyRoman: font.setStyleHint(QFont::Serif); break;
    case kFamilySwiss: font.setStyleHint(QFont::SansSerif); break;
    case kFamilyModern: font.setStyleHint(QFont::Monospace); break;
    default: break;
    }
}

// A positive height is that of the whole line cell, while Qt wants the character size. The font is
// probed at the cell height and scaled back: for a cell of 20 that measures 24, 20 * 20 / 24 gives
// 16. The result is at least 1, as setPixelSize needs.
int CharacterHeightForCell(const QFont& font, int nCellHeight)
{
    QFont probe = font;
    probe.setPixelSize(nCellHeight);
    const int nProbeCell = QFontMetrics(probe).height();
    return std::max(1, nProbeCell > 0 ? nCellHeight * nCellHeight / nProbeCell : nCellHeight);
}

// The wanted average width becomes a stretch in percent: 8 over a natural 6 gives 133. Width 0
// keeps the natural proportions.
void ApplyWidth(QFont& font, qint32 nAverageWidth)
{
    const int nNatural = QFontMetrics(font).averageCharWidth();
    if (nAverageWidth <= 0 || nNatural <= 0)
        return;
    font.setStretch(std::clamp(nAverageWidth * 100 / nNatural, 1, kMaxStretch));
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
    if (logFont.lfHeight < 0)
        font.setPixelSize(-logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        font.setPixelSize(CharacterHeightForCell(font, logFont.lfHeight));
    // Weight 0 leaves the choice open and becomes 400; other values are held to 1 to 1000.
    const qint32 nWeight = logFont.lfWeight == 0 ? kNormalWeight : std::clamp(logFont.lfWeight, 1, kMaxWeight);
    font.setWeight(static_cast<QFont::Weight>(nWeight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    ApplyWidth(font, logFont.lfWidth);
    return font;
}

CLogFont CKeyLabelFont::FromQFont(const QFont& font)
{
    CLogFont logFont;
    // A font sized in pixels reports -1 points, so its resolved size is asked for instead.
    const double dPoints = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // 12 points give 12 * 96 / 72 = 16, stored as -16; the minus sign marks a character height,
    // which ToQFont uses directly as the pixel size.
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
    return MakeColorRef(quint8(colour.red()), quint8(colour.green()), quint8(colour.blue()));
}
