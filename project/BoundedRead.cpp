/*
 * Collects input through one reused 64 KiB buffer; a read that returns nothing or fails ends the
 * loop, leaving what came before.
 */
#include "BoundedRead.h"

#include <QIODevice>

#include <algorithm>

QByteArray CBoundedRead::ReadAtMost(QIODevice& device, qint64 nMost)
{
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    QByteArray text;
    while (text.size() < nMost) {
        const qint64 nRead = device.read(piece.data(), std::min(kPiece, nMost - text.size()));
        if (nRead <= 0)
            break;
        text.append(piece.constData(), nRead);
    }
    return text;
}
