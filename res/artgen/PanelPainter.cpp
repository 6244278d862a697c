/*
 * Paints the panel picture in layers from back to front, in window pixels under a single painter
 * scale. The field and the band come first, the sweep and the closing line finish the band, and
 * the logo, the wells and the arc go on top. CPanelLayout supplies the positions of the band, keys
 * and captions. The painter's pen and brush are not restored between steps, so each step that
 * draws shapes sets its own.
 */
#include "PanelPainter.h"

#include "LogoShapes.h"
#include "PanelLayout.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

const QColor kStrongGreen(6, 128, 62);
const QColor kMidGreen(72, 176, 92);
const QColor kPaleGreen(196, 232, 180);
const QColor kPalestGreen(232, 246, 224);
const QColor kFieldTop(22, 78, 80);
const QColor kFieldBottom(9, 44, 49);
const QColor kBandLine(226, 244, 218);

// The arc over the "-", "19" and "+" keys: its centre, radius, and how far
// below the centre its two ends come down.
const QPointF kArcCentre(535, 213);
constexpr qreal kArcRadius = 68;
// The ends lie at y = 213 + 24 = 237 and about 64 to either side of the centre, so close to x =
// 471 and 599. The "-" and "+" keys are centred on 475 and 595 with their tops at 260, which
// leaves room for the arrowheads.
constexpr qreal kArcEndDrop = 24;
constexpr qreal kArcWidth = 5;
constexpr qreal kArrowLength = 15;
constexpr qreal kArrowHalfWidth = 8.5;

QPointF OnArc(qreal rAngle)
{
    // The angle is in radians and grows clockwise on the screen, because y points down: 0 is the
    // right, pi / 2 the bottom.
    return kArcCentre + kArcRadius * QPointF(std::cos(rAngle), std::sin(rAngle));
}

// Arrowhead whose base is centred on ptBase and which points along ptDir.
QPainterPath Arrowhead(const QPointF& ptBase, const QPointF& ptDir)
{
    // The normal is ptDir turned by a quarter. ptDir must have length 1, since the arrowhead's
    // lengths are multiples of it.
    const QPointF ptNormal(-ptDir.y(), ptDir.x());
    const QPointF ptBack = ptBase - ptDir * 2;
    QPainterPath path(ptBase + ptDir * kArrowLength);
    path.lineTo(ptBack + ptNormal * kArrowHalfWidth);
    // The base is notched: its middle lies 2 ahead of ptBase and its two barbs 2 behind.
    path.lineTo(ptBase + ptDir * 2);
    path.lineTo(ptBack - ptNormal * kArrowHalfWidth);
    path.closeSubpath();
    return path;
}

} // namespace

QImage CPanelPainter::Paint(int nScale)
{
    QImage image(CPanelLayout::PictureSize() * nScale, QImage::Format_RGB32);
    image.fill(kFieldBottom);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on all coordinates are window pixels; at scale 2 they land on a 1516 x 988
        // image.
        painter.scale(nScale, nScale);
        PaintField(painter);
        PaintBand(painter);
        PaintSweep(painter);
        PaintBandEdge(painter);
        PaintLogo(painter);
        PaintWells(painter);
        PaintArc(painter);
    }
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // About 96 dpi at scale 1 and twice that at scale 2, so the physical size stays the same.
    rgb.setDotsPerMeterX(3780 * nScale);
    rgb.setDotsPerMeterY(3780 * nScale);
    return rgb;
}

void CPanelPainter::PaintField(QPainter& painter)
{
    const QSize size = CPanelLayout::PictureSize();
    const int yTop = CPanelLayout::BandHeight();
    // The shade starts at the band's foot, y = 95, so its whole range shows on the field.
    QLinearGradient shade(0, yTop, 0, size.height());
    shade.setColorAt(0, kFieldTop);
    shade.setColorAt(1, kFieldBottom);
    const QRect field(0, yTop, size.width(), size.height() - yTop);
    painter.fillRect(field, shade);

    // Light falls on the moulding from the upper left.
    QRadialGradient light(QPointF(170, yTop), 520);
    light.setColorAt(0, QColor(255, 255, 255, 26));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(field, light);

    PaintEllipse(painter, QRectF(20, 140, 470, 330));
    // This ellipse reaches x = 785, beyond the picture's 758, so its right end is cut off. Between
    // 395 and 490 the two can overlap, and their translucent whites add up.
    PaintEllipse(painter, QRectF(395, 150, 390, 300));
}

void CPanelPainter::PaintEllipse(QPainter& painter, const QRectF& rect)
{
    QLinearGradient gloss(rect.topLeft(), rect.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 26));
    // The gloss is strongest at the top, weakest just below the middle and rises a little towards
    // the foot.
    gloss.setColorAt(0.55, QColor(255, 255, 255, 10));
    gloss.setColorAt(1, QColor(255, 255, 255, 16));
    QLinearGradient rim(rect.topLeft(), rect.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 60));
    rim.setColorAt(1, QColor(255, 255, 255, 18));
    painter.setPen(QPen(QBrush(rim), 1.5));
    painter.setBrush(gloss);
    painter.drawEllipse(rect);
}

void CPanelPainter::PaintBand(QPainter& painter)
{
    const QRectF band(0, 0, CPanelLayout::PictureSize().width(), CPanelLayout::BandHeight());
    QLinearGradient shade(band.topLeft(), band.topRight());
    // Darkest at the left, where the white logo goes, and almost white at the right, behind the
    // web address.
    shade.setColorAt(0, kStrongGreen);
    shade.setColorAt(0.3, kMidGreen);
    shade.setColorAt(0.62, kPaleGreen);
    shade.setColorAt(1, kPalestGreen);
    painter.fillRect(band, shade);

    // A moulded band: light catches its upper half and it rounds away below.
    QLinearGradient gloss(band.topLeft(), band.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(0.45, QColor(255, 255, 255, 0));
    // Both neighbouring stops have alpha 0, so from 45 % to 75 % of the height the band keeps its
    // plain colour while the gloss changes from white to dark.
    gloss.setColorAt(0.75, QColor(0, 0, 0, 0));
    gloss.setColorAt(1, QColor(0, 40, 20, 40));
    painter.fillRect(band, gloss);
}

void CPanelPainter::PaintSweep(QPainter& painter)
{
    const qreal xLeft = 280;
    const qreal xRight = CPanelLayout::PictureSize().width();
    const qreal yBottom = CPanelLayout::BandHeight();

    // A pale ribbon runs ahead of the sweep, staying below the corner where
    // the web address is written.
    QPainterPath ribbon(QPointF(xLeft, yBottom));
    ribbon.cubicTo(QPointF(440, 92), QPointF(570, 58), QPointF(xRight, 38));
    ribbon.lineTo(xRight, 46);
    // This is the crest curve below run backwards, with its control points swapped. Ribbon and
    // sweep therefore share one edge; change both curves together.
    ribbon.cubicTo(QPointF(560, 66), QPointF(430, 93), QPointF(xLeft, yBottom));
    QLinearGradient haze(xLeft, 0, xRight, 0);
    haze.setColorAt(0, QColor(150, 210, 255, 0));
    haze.setColorAt(0.5, QColor(150, 210, 255, 110));
    haze.setColorAt(1, QColor(150, 210, 255, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(haze);
    painter.drawPath(ribbon);

    QPainterPath crest(QPointF(xLeft, yBottom));
    crest.cubicTo(QPointF(430, 93), QPointF(560, 66), QPointF(xRight, 46));
    // Copied while the crest is still open: the sweep is closed for filling, and the glint later
    // follows the upper edge alone.
    QPainterPath sweep = crest;
    sweep.lineTo(xRight, yBottom);
    sweep.closeSubpath();
    QLinearGradient blue(xLeft, 0, xRight, 0);
    // Alpha 0 at the left lets the sweep grow out of the band without a visible start. It reaches
    // 200 near x = 400 and is opaque at the right edge.
    blue.setColorAt(0, QColor(20, 100, 200, 0));
    blue.setColorAt(0.25, QColor(20, 100, 200, 200));
    blue.setColorAt(1, QColor(35, 130, 228));
    painter.setBrush(blue);
    painter.drawPath(sweep);

    // Deeper towards the foot of the band, as if the sweep curved under it.
    QLinearGradient depth(0, 46, 0, yBottom);
    depth.setColorAt(0, QColor(255, 255, 255, 35));
    depth.setColorAt(0.5, QColor(0, 0, 0, 0));
    depth.setColorAt(1, QColor(0, 20, 80, 60));
    painter.setBrush(depth);
    // The same shape is painted a second time, so the translucent shading stays within the blue.
    painter.drawPath(sweep);

    QLinearGradient glint(xLeft, 0, xRight, 0);
    glint.setColorAt(0, QColor(255, 255, 255, 0));
    glint.setColorAt(0.45, QColor(255, 255, 255, 170));
    glint.setColorAt(1, QColor(255, 255, 255, 230));
    painter.setPen(QPen(QBrush(glint), 1.5));
    // Without this the last brush would fill the open crest too, as drawPath closes a path for
    // filling.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(crest);
}

void CPanelPainter::PaintBandEdge(QPainter& painter)
{
    const int nWidth = CPanelLayout::PictureSize().width();
    const int y = CPanelLayout::BandHeight();
    // The line takes rows 95 and 96 and covers the foot of the band; the shadow fades out over the
    // ten rows of field below it.
    painter.fillRect(QRect(0, y, nWidth, 2), kBandLine);
    QLinearGradient shadow(0, y + 2, 0, y + 12);
    shadow.setColorAt(0, QColor(0, 0, 0, 110));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, y + 2, nWidth, 10), shadow);
}

void CPanelPainter::PaintLogo(QPainter& painter)
{
    const qreal rCap = 25;
    QPainterPath logo = CLogoShapes::Mark(QRectF(26, 22, 50, 50));
    // The caps start at 22 + (50 - 25) / 2 = 34.5, which centres them on the mark's height of 50.
    logo.addPath(CLogoShapes::Wordmark(QPointF(94, 22 + (50 - rCap) / 2), rCap));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 60, 25, 60));
    // The translucent copy goes first, 1.5 lower, so that it shows as a shadow under the white
    // logo.
    painter.drawPath(logo.translated(0, 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(logo);
}

void CPanelPainter::PaintWells(QPainter& painter)
{
    for (const CPanelLayout::Item& key : CPanelLayout::Keys())
        PaintWell(painter, key.rect, 3);
    for (const CPanelLayout::Item& caption : CPanelLayout::CaptionButtons())
        PaintWell(painter, caption.rect, 2);
}

// A recess a few pixels larger than the key, dark where the moulding hides
// the light and lit along its lower lip, so the key looks seated in it.
void CPanelPainter::PaintWell(QPainter& painter, const QRectF& rect, int nDepth)
{
    // A 50 x 50 key at (90, 150) with depth 3 gets a 56 x 56 well at (87, 147).
    const QRectF well = rect.adjusted(-nDepth, -nDepth, nDepth, nDepth);
    const qreal rRadius = nDepth + 2;
    QLinearGradient dark(well.topLeft(), well.bottomLeft());
    dark.setColorAt(0, QColor(0, 0, 0, 130));
    dark.setColorAt(1, QColor(0, 0, 0, 50));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawRoundedRect(well, rRadius, rRadius);

    QLinearGradient lip(well.topLeft(), well.bottomLeft());
    lip.setColorAt(0, QColor(0, 0, 0, 40));
    lip.setColorAt(0.6, QColor(255, 255, 255, 0));
    lip.setColorAt(1, QColor(255, 255, 255, 70));
    painter.setPen(QPen(QBrush(lip), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel outwards puts the 1-pixel line around the well instead of over its edge; the
    // radius grows by the same amount to keep the corners parallel.
    painter.drawRoundedRect(well.adjusted(-0.5, -0.5, 0.5, 0.5), rRadius + 0.5, rRadius + 0.5);
}

void CPanelPainter::PaintArc(QPainter& painter)
{
    // The shadow must come before the white stroke, which covers all but its offset rim.
    PaintArcStroke(painter, QPointF(0.8, 1.6), QColor(0, 0, 0, 90));
    PaintArcStroke(painter, QPointF(0, 0), Qt::white);
}

// The arc runs over the top from its left end to its right end and carries
// an arrowhead at each end, pointing down at the "-" and "+" keys.
void CPanelPainter::PaintArcStroke(QPainter& painter, const QPointF& ptOffset, const QColor& color)
{
    // asin(24 / 68) is about 20.7 degrees. The drop must not exceed the radius, or asin has no
    // result.
    const qreal rEndAngle = std::asin(kArcEndDrop / kArcRadius);
    const qreal rLeft = std::numbers::pi - rEndAngle;
    // The full turn is added so that the angle rises from left, about 159.3 degrees, through 270
    // at the top to right, about 380.7.
    const qreal rRight = 2 * std::numbers::pi + rEndAngle;
    // QPainterPath counts degrees anticlockwise with y up; OnArc has y down.
    const qreal rStartDegrees = -rLeft * 180 / std::numbers::pi;
    // The sweep is about -221.3 degrees; negative is clockwise for QPainterPath, which leads over
    // the top.
    const qreal rSweepDegrees = -(rRight - rLeft) * 180 / std::numbers::pi;
    const QRectF circle(kArcCentre - QPointF(kArcRadius, kArcRadius),
                        QSizeF(2 * kArcRadius, 2 * kArcRadius));
    QPainterPath arc;
    // Without this move, arcTo would first draw a line from the path's origin to the arc.
    arc.arcMoveTo(circle, rStartDegrees);
    arc.arcTo(circle, rStartDegrees, rSweepDegrees);

    // Unit tangents to the circle. The left one runs against the sweep and the right one along it,
    // so both point down and slightly inwards, about (0.35, 0.94) and (-0.35, 0.94).
    const QPointF ptLeftDir(std::sin(rLeft), -std::cos(rLeft));
    const QPointF ptRightDir(-std::sin(rRight), std::cos(rRight));
    QPainterPath heads = Arrowhead(OnArc(rLeft), ptLeftDir);
    heads.addPath(Arrowhead(OnArc(rRight), ptRightDir));

    // Flat caps stop the stroke at the bases of the arrowheads.
    painter.setPen(QPen(color, kArcWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc.translated(ptOffset));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(heads.translated(ptOffset));
}
