#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// A font as Win32's LOGFONTA describes it. Project files store the key-label
// font as these 60 bytes, so the fields keep their Win32 names and widths.
struct CLogFont
{
    static constexpr int kFaceSize = 32;

    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    // 8-bit face name ended by a zero byte; what follows it is kept as read.
    std::array<char, kFaceSize> lfFaceName{};

    // The face up to its terminator (all 32 bytes when there is none).
    QByteArray FaceName() const;
    // Stores at most 31 bytes and a terminator; the rest is zeroed.
    void SetFaceName(const QByteArray& strFace);

    // The label font every key starts with: height 18, width 10, the rest 0.
    static CLogFont KeyLabelDefault();

    friend bool operator==(const CLogFont&, const CLogFont&) = default;
};

// A Win32 COLORREF: 0x00BBGGRR, stored as the bytes red, green, blue, 0.
using ColorRef = quint32;

constexpr ColorRef MakeColorRef(quint8 red, quint8 green, quint8 blue)
{
    return ColorRef(red) | (ColorRef(green) << 8) | (ColorRef(blue) << 16);
}
constexpr quint8 RedOf(ColorRef colour) { return quint8(colour); }
constexpr quint8 GreenOf(ColorRef colour) { return quint8(colour >> 8); }
constexpr quint8 BlueOf(ColorRef colour) { return quint8(colour >> 16); }
