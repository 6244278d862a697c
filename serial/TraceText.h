#pragma once

#include <QByteArray>
#include <QString>

// How bytes of the serial line are shown in traces and logs: printable ASCII
// as it is, everything else escaped ("\r", "\n", "\0", "\xB5"), so that line
// ends, zero bytes and GBK bytes can be told apart.
class CTraceText
{
public:
    static QString Escaped(const QByteArray& bytes);
    // The wall-clock time to the millisecond, "hh:mm:ss.zzz".
    static QString TimeStamp();
};
