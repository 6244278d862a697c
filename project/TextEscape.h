#pragma once

#include <QByteArray>
#include <QString>

// GBK byte strings as double-quoted text that people can read and diff.
// Printable ASCII and every GBK character that decodes to a printable
// character and encodes back to the same two bytes are shown as they are;
// any other byte is written \xHH, a backslash \\ and a quote \".
class CTextEscape
{
public:
    static QString Quote(const QByteArray& strAnsi);
    // False when strQuoted is not such a text or holds a character that has
    // no GBK form; strAnsi is then left as it was.
    static bool Unquote(const QString& strQuoted, QByteArray& strAnsi);
};
