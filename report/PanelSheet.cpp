#include "PanelSheet.h"

#include "ArtResources.h"
#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace {

// The picture's own size in window pixels, and where the window puts each
// key on it, in the order of CPanelKeys::Table().
constexpr QSize kPictureSize(758, 494);
constexpr std::array<QRect, CPanelKeys::kCount> kKeyRects = {{
    {90, 150, 50, 50},  {180, 150, 50, 50}, {270, 150, 50, 50}, {360, 150, 50, 50},
    {90, 260, 50, 50},  {180, 260, 50, 50}, {270, 260, 50, 50}, {360, 260, 50, 50},
    {90, 370, 50, 50},  {180, 370, 50, 50}, {270, 370, 50, 50}, {360, 370, 50, 50},
    {460, 370, 50, 50}, {560, 370, 50, 50}, {660, 370, 50, 50}, {660, 290, 50, 50},
    {660, 210, 50, 50}, {660, 130, 50, 50}, {520, 260, 28, 28}, {460, 260, 30, 30},
    {580, 260, 30, 30}, {360, 450, 140, 30}, {540, 450, 160, 30},
}};
// Printed at twice the window's pixels, as a screen at 200 % shows it.
constexpr int kPictureScale = 2;
constexpr int kLabelInset = 3;
constexpr int kFixedLabelPixels = 14;
constexpr int kSmallestFittedPixels = 8;
const QRect kKeyNumberBox(1, 1, 9, 9);
constexpr int kKeyNumberPixels = 9;
const QColor kKeyNumberColour(255, 0, 0);
const QColor kFaceTop(255, 255, 255);
const QColor kFaceBottom(0, 255, 0);
const QString kChineseFamily = QStringLiteral("WenQuanYi Micro Hei");

QFont WithChineseFallback(QFont font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    font.setFamilies(families << kChineseFamily);
    return font;
}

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
    QFont font = WithChineseFallback(QFont());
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
    if (CPanelKeys::FixedLabel(record.m_strKeyNo)) {
        QFont font = WithChineseFallback(QFont());
        font.setPixelSize(kFixedLabelPixels);
        painter.setFont(FittedFont(font, strLabel, labelRect.width()));
        painter.setPen(Qt::black);
    } else {
        painter.setFont(WithChineseFallback(CKeyLabelFont::ToQFont(project.m_lfKeyLabel)));
        painter.setPen(CKeyLabelFont::ToQColor(project.m_crKeyLabel));
    }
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
    return CInterfaceText::Load((bChinese ? CInterfaceText::kChineseBase : CInterfaceText::kEnglishBase) + *nFixed);
}

QSizeF CPanelSheet::Size()
{
    return kPictureSize;
}

void CPanelSheet::Paint(QPainter& painter, const QRectF& target, const CProject& project, bool bChinese)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kPictureSize.width(), target.height() / kPictureSize.height());
    // Decoded once: a site report prints it for every project.
    static const QImage picture = CArtResources::PanelPicture(kPictureScale);
    painter.drawImage(QRect(QPoint(0, 0), kPictureSize), picture);
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        const CKeyRecord& record = project.m_keys[size_t(i)];
        PaintFace(painter, kKeyRects[size_t(i)]);
        PaintKeyNumber(painter, kKeyRects[size_t(i)], record.m_strKeyNo);
        PaintLabel(painter, kKeyRects[size_t(i)], record, project, bChinese);
    }
    painter.restore();
}
