/*
 * Draws the key panel for print: the panel picture, then for each key its face, its number and its
 * label. Paint maps the picture's own coordinates onto the target, so the helpers work in picture
 * pixels throughout. Label decides between a built-in text in the chosen language and the
 * project's own label, and PaintLabel picks font and colour by the same test.
 */
#include "PanelSheet.h"

#include "ArtResources.h"
#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"
#include "KeyPlaces.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Printed at twice the window's pixels, as a screen at 200 % shows it.
constexpr int kPictureScale = 2;
constexpr int kLabelInset = 3;
constexpr int kFixedLabelPixels = 14;
constexpr int kSmallestFittedPixels = 8;
// Relative to the key's top left corner; PaintKeyNumber moves it to each key.
const QRect kKeyNumberBox(1, 1, 9, 9);
constexpr int kKeyNumberPixels = 9;
const QColor kKeyNumberColour(255, 0, 0);
const QColor kFaceTop(255, 255, 255);
const QColor kFaceBottom(0, 255, 0);
const QString kChineseFamily = QStringLiteral("WenQuanYi Micro Hei");

// With the Chinese face behind the label's own, and without ligatures, so
// that "Office" on a key is copied and found as the six letters it is.
QFont ForPrint(QFont font)
{
    QStringList families = font.families();
    // A font may carry only a single family name. Without this the Chinese face would become the
    // sole entry and replace it.
    if (families.isEmpty())
        families << font.family();
    font.setFamilies(families << kChineseFamily);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Shrinks one pixel at a time until the text fits or the smallest size is reached, so the result
// can still be too wide. A font sized in points reports a pixel size of -1 and is returned
// unchanged.
QFont FittedFont(QFont font, const QString& strText, qreal dWidth)
{
    while (font.pixelSize() > kSmallestFittedPixels && QFontMetricsF(font).horizontalAdvance(strText) > dWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void PaintFace(QPainter& painter, const QRect& key)
{
    QLinearGradient face(key.topLeft(), key.bottomLeft());
    face.setColorAt(0, kFaceTop);
    face.setColorAt(1, kFaceBottom);
    painter.fillRect(key, face);
}

void PaintKeyNumber(QPainter& painter, const QRect& key, const QByteArray& strKeyNo)
{
    QFont font = ForPrint(QFont());
    font.setPixelSize(kKeyNumberPixels);
    painter.setFont(font);
    painter.setPen(kKeyNumberColour);
    painter.drawText(kKeyNumberBox.translated(key.topLeft()), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromLatin1(strKeyNo));
}

void PaintLabel(QPainter& painter, const QRect& key, const CKeyRecord& record, const CProject& project,
                bool bChinese)
{
    const QRect labelRect = key.adjusted(kLabelInset, kLabelInset, -kLabelInset, -kLabelInset);
    const QString strLabel = CPanelSheet::Label(record, bChinese);
    // Built-in labels are black and shrunk to fit; a project's label keeps the size and colour the
    // project gives it, even if that is too wide.
    if (CPanelKeys::FixedLabel(record.m_strKeyNo)) {
        QFont font = ForPrint(QFont());
        font.setPixelSize(kFixedLabelPixels);
        painter.setFont(FittedFont(font, strLabel, labelRect.width()));
        painter.setPen(Qt::black);
    } else {
        painter.setFont(ForPrint(CKeyLabelFont::ToQFont(project.m_lfKeyLabel)));
        painter.setPen(CKeyLabelFont::ToQColor(project.m_crKeyLabel));
    }
    // Confines the clip to this label; without the restore it would cut off the keys painted next.
    painter.save();
    painter.setClipRect(labelRect);
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, strLabel);
    painter.restore();
}

} // namespace

QString CPanelSheet::Label(const CKeyRecord& record, bool bChinese)
{
    const std::optional<CInterfaceText::Offset> nFixed = CPanelKeys::FixedLabel(record.m_strKeyNo);
    if (!nFixed)
        return CCodePage::ToUnicode(record.m_strLabel);
    // Both languages use the same offset, counted from their own base.
    return CInterfaceText::Load((bChinese ? CInterfaceText::kChineseBase : CInterfaceText::kEnglishBase) + *nFixed);
}

QSizeF CPanelSheet::Size()
{
    return CKeyPlaces::kPictureSize;
}

void CPanelSheet::Paint(QPainter& painter, const QRectF& target, const CProject& project, bool bChinese)
{
    painter.save();
    painter.translate(target.topLeft());
    // Follows the translation, so the target's corner is not scaled. Width and height have
    // separate factors: a target twice as wide and equally high as the picture stretches it
    // sideways. A target in the proportions of Size keeps the shape.
    painter.scale(target.width() / CKeyPlaces::kPictureSize.width(), target.height() / CKeyPlaces::kPictureSize.height());
    // Decoded once: a site report prints it for every project.
    static const QImage picture = CArtResources::PanelPicture(kPictureScale);
    // Drawn into a rectangle of the unscaled size, so the picture's larger scale adds detail, not
    // extent.
    painter.drawImage(QRect(QPoint(0, 0), CKeyPlaces::kPictureSize), picture);
    // Record and place are matched by index alone, so both arrays must keep the panel order.
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        const CKeyRecord& record = project.m_keys[size_t(i)];
        // The face fills the whole key and must come first, or it would cover number and label.
        PaintFace(painter, CKeyPlaces::Keys()[size_t(i)]);
        PaintKeyNumber(painter, CKeyPlaces::Keys()[size_t(i)], record.m_strKeyNo);
        PaintLabel(painter, CKeyPlaces::Keys()[size_t(i)], record, project, bChinese);
    }
    painter.restore();
}
