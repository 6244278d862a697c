#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Reads what a file, pipe or FIFO holds, up to a limit, piece by piece, so
// memory follows what arrives and an endless pipe is never read further.
class CBoundedRead
{
public:
    // Until the end of the input or nMost bytes, whichever comes first. Ask
    // for one byte past the size allowed to tell an input too large from one
    // that just fits. A read error ends it; the device then says why.
    static QByteArray ReadAtMost(QIODevice& device, qint64 nMost);
};
