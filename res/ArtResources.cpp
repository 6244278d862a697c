#include "ArtResources.h"

#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {
constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kBytesPerPixel = 4;
// The sides a title bar, a task switcher and the dialogs ask for at 100 %
// and at 200 %. Qt decodes each one as it is added, so the larger sides, for
// the desktop's menus and software centre, stay in the icon theme.
constexpr int kWindowIconSides[] = {16, 24, 32, 48, 64};
}

QImage CArtResources::PanelPicture(int nScale)
{
    if (nScale > 1) {
        QImage picture = QImage(QStringLiteral(":/res/panel@2x.png")).convertToFormat(QImage::Format_RGB32);
        picture.setDevicePixelRatio(2);
        return picture;
    }
    const QResource pixels(QStringLiteral(":/res/panel.rgb32"));
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() < kHeaderSize)
        return {};
    const uchar* pData = pixels.data();
    const int nWidth = int(qFromLittleEndian<quint32>(pData));
    const int nHeight = int(qFromLittleEndian<quint32>(pData + 4));
    const qsizetype nRowBytes = qsizetype(nWidth) * kBytesPerPixel;
    if (nWidth <= 0 || nHeight <= 0 || pixels.size() != kHeaderSize + nRowBytes * nHeight)
        return {};
    // Copied row by row: the resource data carries no alignment guarantee.
    QImage picture(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(picture.scanLine(y), pData + kHeaderSize + y * nRowBytes, size_t(nRowBytes));
    return picture;
}

QIcon CArtResources::Icon()
{
    QIcon icon;
    for (int nSide : kWindowIconSides)
        icon.addFile(QStringLiteral(":/res/icons/icon-%1.png").arg(nSide), QSize(nSide, nSide));
    return icon;
}
