/*
 * Builds the logo's mark and wordmark as filled paths. Each letter function lays centre lines in
 * units of the cap height, with y running down from 0 at the cap line to 1 at the baseline.
 * Outline enlarges them by kGrid, strokes them and cuts them to the letter's box; Wordmark then
 * sets the letters side by side and maps the word to the caller's size and place. A glyph's path
 * is thus in grid units while its width stays in cap heights.
 */
#include "LogoShapes.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <array>

namespace {

// Stroke weight and letter spacing, in units of the cap height.
constexpr qreal kStroke = 0.2;
// A centre line this far inside the box puts the stroke's outer side on the box edge: a stem at
// 0.1 covers 0 to 0.2.
constexpr qreal kHalf = kStroke / 2;
constexpr qreal kTracking = 0.3;

// Stems run past the cap lines and are cut there, which squares their ends.
constexpr qreal kOver = 0.5;

// Outlines are built this many times larger than the cap height: the path
// operations flatten curves to whole units, which would make the O angular.
constexpr qreal kGrid = 1000;

QPainterPath Line(QPointF ptFrom, QPointF ptTo)
{
    QPainterPath path(ptFrom);
    path.lineTo(ptTo);
    return path;
}

QPainterPath Stem(qreal x)
{
    return Line(QPointF(x, -kOver), QPointF(x, 1 + kOver));
}

// x of the straight line through ptA and ptB at height y.
qreal XAt(QPointF ptA, QPointF ptB, qreal y)
{
    return ptA.x() + (ptB.x() - ptA.x()) * (y - ptA.y()) / (ptB.y() - ptA.y());
}

} // namespace

QPainterPath CLogoShapes::Mark(const QRectF& box)
{
    // A width of 18 gives a gap of 2.52 and tiles of 7.74, and 2 * 7.74 + 2.52 = 18. The height is
    // not read, so the box must be square to be filled.
    const qreal rGap = box.width() * 0.14;
    const qreal rTile = (box.width() - rGap) / 2;
    const qreal rRadius = rTile * 0.24;
    const qreal rFar = rTile + rGap;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(box.left(), box.top(), rTile, rTile), rRadius, rRadius);
    path.addRoundedRect(QRectF(box.left() + rFar, box.top(), rTile, rTile), rRadius, rRadius);
    path.addRoundedRect(QRectF(box.left(), box.top() + rFar, rTile, rTile), rRadius, rRadius);
    path.addEllipse(QRectF(box.left() + rFar, box.top() + rFar, rTile, rTile));
    return path;
}

QPainterPath CLogoShapes::Wordmark(const QPointF& ptTopLeft, qreal rCapHeight)
{
    const std::array<Glyph, 6> glyphs = {LetterH(), LetterA(), LetterR(),
                                         LetterV(), LetterO(), LetterK()};
    QPainterPath word;
    word.setFillRule(Qt::WindingFill);
    qreal x = 0;
    for (const Glyph& glyph : glyphs) {
        // The pen position is in cap heights: after the H it is 0.8 + 0.3 = 1.1, so the A starts
        // at 1100 grid units.
        word.addPath(glyph.path.translated(x * kGrid, 0));
        x += glyph.rWidth + kTracking;
    }
    QTransform transform;
    // QTransform applies the later call first, so points are scaled and then moved; the offset
    // itself is not scaled.
    transform.translate(ptTopLeft.x(), ptTopLeft.y());
    transform.scale(rCapHeight / kGrid, rCapHeight / kGrid);
    return transform.map(word);
}

QPainterPath CLogoShapes::Outline(const QPainterPath& centre, qreal rWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(kStroke * kGrid);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // The limit leaves the A and V their full miters. The A's tip reaches above the cap line,
    // where the box cuts it flat.
    stroker.setMiterLimit(8);
    QPainterPath outline = stroker.createStroke(QTransform::fromScale(kGrid, kGrid).map(centre));
    outline.setFillRule(Qt::WindingFill);
    QPainterPath box;
    box.addRect(QRectF(0, 0, rWidth * kGrid, kGrid));
    return outline.simplified().intersected(box);
}

CLogoShapes::Glyph CLogoShapes::LetterH()
{
    const qreal rWidth = 0.8;
    QPainterPath centre = Stem(kHalf);
    centre.addPath(Stem(rWidth - kHalf));
    centre.addPath(Line(QPointF(kHalf, 0.5), QPointF(rWidth - kHalf, 0.5)));
    return {Outline(centre, rWidth), rWidth};
}

CLogoShapes::Glyph CLogoShapes::LetterA()
{
    const qreal rWidth = 0.9;
    const QPointF ptApex(rWidth / 2, 0.06);
    const QPointF ptLeft(kHalf * 0.6, 1 + kOver * 0.1);
    const QPointF ptRight(rWidth - kHalf * 0.6, 1 + kOver * 0.1);
    QPainterPath centre(ptLeft);
    centre.lineTo(ptApex);
    centre.lineTo(ptRight);
    const qreal yBar = 0.7;
    // The bar ends on the legs' centre lines, at about x = 0.2 and 0.7, so the strokes hide its
    // ends.
    centre.addPath(Line(QPointF(XAt(ptLeft, ptApex, yBar), yBar),
                        QPointF(XAt(ptRight, ptApex, yBar), yBar)));
    return {Outline(centre, rWidth), rWidth};
}

CLogoShapes::Glyph CLogoShapes::LetterR()
{
    const qreal rWidth = 0.78;
    const qreal yBowl = 0.56 - kHalf;
    const qreal rRadius = (yBowl - kHalf) / 2;
    // The bowl's radius is (0.46 - 0.1) / 2 = 0.18 and its centre x is 0.5, so the stroke's outer
    // side lands on 0.78, the letter's width.
    const qreal xTurn = rWidth - kHalf - rRadius;
    QPainterPath centre = Stem(kHalf);
    QPainterPath bowl(QPointF(kHalf, kHalf));
    bowl.lineTo(xTurn, kHalf);
    // Starts at the top of the circle and turns clockwise to its foot, where the next line runs
    // back to the stem.
    bowl.arcTo(QRectF(xTurn - rRadius, kHalf, 2 * rRadius, 2 * rRadius), 90, -180);
    bowl.lineTo(kHalf, yBowl);
    centre.addPath(bowl);
    centre.addPath(Line(QPointF(xTurn - 0.06, yBowl), QPointF(rWidth, 1 + kHalf)));
    return {Outline(centre, rWidth), rWidth};
}

CLogoShapes::Glyph CLogoShapes::LetterV()
{
    const qreal rWidth = 0.9;
    QPainterPath centre(QPointF(kHalf * 0.6, -kOver * 0.1));
    centre.lineTo(rWidth / 2, 0.94);
    centre.lineTo(rWidth - kHalf * 0.6, -kOver * 0.1);
    return {Outline(centre, rWidth), rWidth};
}

CLogoShapes::Glyph CLogoShapes::LetterO()
{
    const qreal rWidth = 1.02;
    QPainterPath centre;
    centre.addEllipse(QRectF(kHalf, kHalf, rWidth - kStroke, 1 - kStroke));
    return {Outline(centre, rWidth), rWidth};
}

CLogoShapes::Glyph CLogoShapes::LetterK()
{
    const qreal rWidth = 0.8;
    QPainterPath centre = Stem(kHalf);
    // The arm and the leg overrun the box, which cuts them flush. The leg starts about on the
    // arm's centre line, which is near y = 0.47 at x = 0.3.
    centre.addPath(Line(QPointF(rWidth + 0.02, -0.02), QPointF(kHalf, 0.66)));
    centre.addPath(Line(QPointF(0.3, 0.46), QPointF(rWidth + 0.04, 1.04)));
    return {Outline(centre, rWidth), rWidth};
}
