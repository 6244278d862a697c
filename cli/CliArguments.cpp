/*
 * Turns command-line values into the bytes a panel command needs, or into an error text that names
 * the option or the value. A value is converted first and then checked in its converted form, so
 * the limits apply to what would be sent. Nothing is printed here: the caller gets the text
 * through strError and decides what to do. The check of raw arguments stands apart, as it needs
 * the bytes of argv from before Qt decodes them.
 */
#include "CliArguments.h"

#include "CodePage.h"
#include "PanelKeys.h"
#include "TraceText.h"

#include <QFile>

namespace {
constexpr qsizetype kKeyNumberLength = 2;
}

std::optional<QByteArray> CCliArguments::KeyNumber(const QString& strValue, QString& strError)
{
    // Pads but does not cut: "7" becomes "07", while "007" stays as it is and matches no key.
    const QByteArray strKeyNo = strValue.toLatin1().rightJustified(kKeyNumberLength, '0');
    for (const CPanelKeys::Key& key : CPanelKeys::Table()) {
        if (strKeyNo == key.pszKeyNo)
            return strKeyNo;
    }
    strError = QStringLiteral("no panel key '%1' (keys are 01 to 21, 27 and 28)").arg(strValue);
    return std::nullopt;
}

std::optional<int> CCliArguments::Integer(const QString& strName, const QString& strValue, int nFirst, int nLast,
                                          QString& strError)
{
    bool bOk = false;
    const int nValue = strValue.toInt(&bOk);
    // Both ends are allowed. bOk is needed because toInt gives 0 for text that is no number, and 0
    // may lie within the range.
    if (bOk && nValue >= nFirst && nValue <= nLast)
        return nValue;
    strError = QStringLiteral("--%1 takes a number from %2 to %3").arg(strName).arg(nFirst).arg(nLast);
    return std::nullopt;
}

std::optional<QByteArray> CCliArguments::CommandText(const QString& strName, const QString& strValue,
                                                     QString& strError)
{
    const QByteArray strAnsi = CCodePage::FromUnicode(strValue);
    // A character without a GBK form does not come back the same from the round trip, which is how
    // it is found.
    if (CCodePage::ToUnicode(strAnsi) != strValue) {
        strError = QStringLiteral("--%1 holds characters that GBK cannot carry").arg(strName);
        return std::nullopt;
    }
    // Searching the encoded bytes is sound, since the second byte of a GBK character is 0x40 or
    // higher and cannot be mistaken for ";" (0x3B).
    if (strAnsi.contains(';')) {
        strError = QStringLiteral("--%1 holds \";\", which ends a line on the panel; "
                                  "the rest would reach the panel as a line of its own")
                       .arg(strName);
        return std::nullopt;
    }
    // Counts bytes, not characters: eight Chinese characters make 16 and fit, a ninth makes 18 and
    // is refused.
    if (strAnsi.size() > kMaxCommandBytes) {
        strError = QStringLiteral("--%1 is %2 bytes long; a key holds at most %3 (a Chinese character counts two)")
                       .arg(strName)
                       .arg(strAnsi.size())
                       .arg(kMaxCommandBytes);
        return std::nullopt;
    }
    return strAnsi;
}

std::optional<QByteArray> CCliArguments::FirstUnrepresentable(int argc, const char* const* argv)
{
    // Starts at 1, as argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const QByteArray strArgument(argv[i]);
        // A byte that is invalid in the system's encoding is replaced when decoded, so encoding it
        // again gives other bytes.
        if (QFile::encodeName(QFile::decodeName(strArgument)) != strArgument)
            return strArgument;
    }
    return std::nullopt;
}

QString CCliArguments::UnrepresentableMessage(const QByteArray& strArgument)
{
    return QStringLiteral("the argument %1 holds bytes that are not valid in this system's character set "
                          "(UTF-8): a file of that name cannot be opened or written under its own name, and "
                          "nothing was done. Rename the file (convmv -f GBK -t UTF-8 does it for GBK names).")
        .arg(CTraceText::Escaped(strArgument));
}
