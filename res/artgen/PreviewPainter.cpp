/*
 * Composes a sample picture: the panel with its buttons and web address drawn on, and below it a
 * strip with the icon at several scales. The panel goes down first because the rest is painted
 * over it. Button positions come unscaled from CPanelLayout, so the panel image has to be the one
 * painted at scale 1.
 */
#include "PreviewPainter.h"

#include "PanelLayout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kStripHeight = 300;

// The face the window gives keys and caption buttons: white to green.
void PaintFace(QPainter& painter, const QRect& rect)
{
    QLinearGradient face(rect.topLeft(), rect.bottomLeft());
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0, 255, 0));
    painter.fillRect(rect, face);
}

QFont PixelFont(int nPixels, bool bBold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(nPixels);
    font.setBold(bBold);
    return font;
}

} // namespace

QImage CPreviewPainter::Paint(const QImage& panel, const QImage& icon)
{
    QImage image(panel.width(), panel.height() + kStripHeight, QImage::Format_RGB32);
    // This grey remains visible as the left half of the icon strip.
    image.fill(QColor(215, 215, 215));
    QPainter painter(&image);
    painter.drawImage(0, 0, panel);
    PaintButtons(painter);
    PaintWebAddress(painter);
    PaintIconStrip(painter, icon, panel.height());
    return image;
}

void CPreviewPainter::PaintButtons(QPainter& painter)
{
    const QList<CPanelLayout::Item> keys = CPanelLayout::Keys();
    for (int nKey = 0; nKey < keys.size(); ++nKey) {
        const CPanelLayout::Item& key = keys.at(nKey);
        // The list runs on without a gap but the numbers do not: index 20 is key 21, index 21 is
        // key 27 and index 22 is key 28.
        const int nKeyNo = nKey < 21 ? nKey + 1 : nKey + 6;
        PaintFace(painter, key.rect);
        painter.setPen(Qt::red);
        painter.setFont(PixelFont(9, false));
        painter.drawText(QRect(key.rect.topLeft() + QPoint(1, 1), QSize(12, 10)),
                         Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("%1").arg(nKeyNo, 2, 10, QLatin1Char('0')));
        painter.setPen(Qt::black);
        // Only the two wide keys, 140 and 160 pixels, pass 60 and get the smaller type for their
        // long captions.
        painter.setFont(PixelFont(key.rect.width() > 60 ? 11 : 14, false));
        painter.drawText(key.rect.adjusted(3, 3, -3, -3), Qt::AlignCenter, key.strCaption);
    }
    painter.setFont(PixelFont(12, true));
    for (const CPanelLayout::Item& caption : CPanelLayout::CaptionButtons()) {
        PaintFace(painter, caption.rect);
        painter.setPen(Qt::red);
        painter.drawText(caption.rect, Qt::AlignCenter, caption.strCaption);
    }
}

void CPreviewPainter::PaintWebAddress(QPainter& painter)
{
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(12, true));
    painter.drawText(CPanelLayout::WebAddressBox(), Qt::AlignCenter,
                     QStringLiteral("www.harvok.com"));
}

// The icon as the title bar and the dialogs show it, then enlarged, on the
// dialogs' grey and on the dark field.
void CPreviewPainter::PaintIconStrip(QPainter& painter, const QImage& icon, int yTop)
{
    // From x = 400 the dark ground fills the rest of the 758-pixel width.
    painter.fillRect(QRect(400, yTop, 358, kStripHeight), QColor(9, 44, 49));
    const int anScale[] = {1, 2, 8};
    for (int nHalf = 0; nHalf < 2; ++nHalf) {
        // The first pass starts at 20 on the grey, the second at 420 on the dark ground.
        int x = 20 + nHalf * 400;
        for (int nScale : anScale) {
            const QRect target(x, yTop + 20, icon.width() * nScale, icon.height() * nScale);
            // No smooth transform is set, so the enlarged copies show the icon's pixels as blocks.
            painter.drawImage(target, icon);
            x += target.width() + 20;
        }
    }
}
