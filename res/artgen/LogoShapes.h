#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The maker's logo as plain geometry, so that it looks the same on every
// machine whatever fonts are installed.
class CLogoShapes
{
public:
    // Three square keys and one round key in a 2 x 2 grid filling `box`.
    static QPainterPath Mark(const QRectF& box);

    // "HARVOK" in even strokes, cap height rCapHeight, top-left at ptTopLeft.
    static QPainterPath Wordmark(const QPointF& ptTopLeft, qreal rCapHeight);

private:
    // One letter in thousandths of the cap height, its box starting at x = 0.
    struct Glyph
    {
        QPainterPath path;
        qreal rWidth;
    };

    static Glyph LetterH();
    static Glyph LetterA();
    static Glyph LetterR();
    static Glyph LetterV();
    static Glyph LetterO();
    static Glyph LetterK();

    // Turns centre lines into an outline cut to the letter's box.
    static QPainterPath Outline(const QPainterPath& centre, qreal rWidth);
};
