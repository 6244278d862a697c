// Turns the committed panel picture into the raw pixels the program embeds:
// the width and the height as 32-bit little-endian numbers, then the rows in
// QImage::Format_RGB32. The window then starts without decoding a PNG, which
// is a good part of its start-up, while the repository keeps the small PNG.

#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstdio>

namespace {

bool WriteRaw(const QImage& picture, const QString& strTarget)
{
    QFile target(strTarget);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    quint32 header[2] = {qToLittleEndian(quint32(picture.width())), qToLittleEndian(quint32(picture.height()))};
    if (target.write(reinterpret_cast<const char*>(header), sizeof header) != sizeof header)
        return false;
    const qsizetype nRowBytes = qsizetype(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        if (target.write(reinterpret_cast<const char*>(picture.constScanLine(y)), nRowBytes) != nRowBytes)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.png TARGET.rgb32\n", argv[0]);
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || !WriteRaw(picture, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s: cannot turn %s into %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    return 0;
}
