/*
 * Converts text between GBK bytes and QString, making a new converter for each call so no state
 * carries over.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kAnsiCodePage = "GBK";
}

QString CCodePage::ToUnicode(const QByteArray& strAnsi)
{
    QStringDecoder decoder(kAnsiCodePage);
    return decoder.decode(strAnsi);
}

QByteArray CCodePage::FromUnicode(const QString& strText)
{
    QStringEncoder encoder(kAnsiCodePage);
    return encoder.encode(strText);
}
