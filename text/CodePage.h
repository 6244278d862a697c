#pragma once

#include <QByteArray>
#include <QString>

// The panel, the project files and the key records hold 8-bit text in the
// ANSI code page of a Chinese Windows system, GBK. Conversion happens only
// where text meets the screen or the keyboard.
class CCodePage
{
public:
    static QString ToUnicode(const QByteArray& strAnsi);
    static QByteArray FromUnicode(const QString& strText);
};
