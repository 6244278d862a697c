#include "ArtResources.h"

#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {
constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kBytesPerPixel = 4;
}

QImage CArtResources::PanelPicture()
{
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

QString CArtResources::IconPath()
{
    return QStringLiteral(":/res/icon.png");
}
