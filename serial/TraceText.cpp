/*
 * Turns bytes into text one at a time, so the result does not depend on any character encoding.
 */
#include "TraceText.h"

#include <QTime>

namespace {

constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

QString EscapedByte(char ch)
{
    switch (ch) {
    case '\r':
        return QStringLiteral("\\r");
    case '\n':
        return QStringLiteral("\\n");
    case '\0':
        return QStringLiteral("\\0");
    // Doubled, so that a backslash and an "r" on the line cannot be taken for a carriage return.
    case '\\':
        return QStringLiteral("\\\\");
    default:
        break;
    }
    if (ch >= kFirstPrintable && ch <= kLastPrintable)
        return QString(QLatin1Char(ch));
    // The cast keeps a byte from 0x80 up from widening to a negative number where char is signed.
    // Padding makes 0x07 "\x07".
    const QString strHex = QString::number(static_cast<unsigned char>(ch), 16).toUpper();
    return QStringLiteral("\\x") + strHex.rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString CTraceText::Escaped(const QByteArray& bytes)
{
    QString strText;
    for (char ch : bytes)
        strText += EscapedByte(ch);
    return strText;
}

QString CTraceText::TimeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}
