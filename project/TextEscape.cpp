/*
 * Converts GBK bytes to quoted text and back without loss. Quote walks the bytes, showing a
 * two-byte character where it survives the round trip and otherwise a single byte, escaped if need
 * be. Unquote gathers plain characters into runs, encodes each run before the escape that follows
 * it, and hands over the result only when the whole text was valid.
 */
#include "TextEscape.h"

#include "CodePage.h"

#include <algorithm>

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kBackslash = u'\\';
constexpr int kHexDigits = 2;

bool IsPrintableAscii(quint8 nByte)
{
    return nByte >= 0x20 && nByte <= 0x7E;
}

bool IsGbkLead(quint8 nByte)
{
    return nByte >= 0x81 && nByte <= 0xFE;
}

bool IsGbkTrail(quint8 nByte)
{
    return nByte >= 0x40 && nByte <= 0xFE && nByte != 0x7F;
}

// The character of a GBK pair when it can stand for the pair in the text.
QString PrintablePair(const QByteArray& pair)
{
    const QString strChar = CCodePage::ToUnicode(pair);
    if (strChar.size() != 1 || !strChar.front().isPrint() || strChar.front() == QChar::ReplacementCharacter)
        return {};
    // Some pairs may decode to a character that encodes to different bytes. Those are refused
    // here, so that they are escaped and come back unchanged.
    return CCodePage::FromUnicode(strChar) == pair ? strChar : QString();
}

QString PrintablePairAt(const QByteArray& strAnsi, qsizetype nAt)
{
    // A lead byte at the very end has no partner and is left to be shown alone.
    if (nAt + 1 >= strAnsi.size() || !IsGbkLead(quint8(strAnsi[nAt]))
        || !IsGbkTrail(quint8(strAnsi[nAt + 1])))
        return {};
    return PrintablePair(strAnsi.mid(nAt, 2));
}

QString ShownByte(quint8 nByte)
{
    if (nByte == '"' || nByte == '\\')
        return QString(kBackslash) + QLatin1Char(char(nByte));
    if (IsPrintableAscii(nByte))
        return QString(QLatin1Char(char(nByte)));
    // Padded to two digits, as AppendEscape reads exactly two: byte 10 becomes \x0a.
    return QStringLiteral("\\x%1").arg(nByte, kHexDigits, 16, QLatin1Char('0'));
}

// Characters typed as they are must survive the trip through GBK. ASCII is
// the same in GBK and needs no converter.
bool AppendEncoded(const QString& strRun, QByteArray& strAnsi)
{
    // An empty run, as between two adjacent escapes, counts as ASCII and adds nothing.
    const bool bAscii = std::all_of(strRun.cbegin(), strRun.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (bAscii) {
        strAnsi += strRun.toLatin1();
        return true;
    }
    const QByteArray encoded = CCodePage::FromUnicode(strRun);
    // A character that GBK lacks does not come back the same, which is how it is noticed.
    if (CCodePage::ToUnicode(encoded) != strRun)
        return false;
    strAnsi += encoded;
    return true;
}

bool HexValue(QChar ch, int& nValue)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        nValue = c - u'0';
    else if (c >= u'a' && c <= u'f')
        nValue = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        nValue = c - u'A' + 10;
    else
        return false;
    return true;
}

// The escape at strBody[nAt] (after its backslash); nAt moves past it.
bool AppendEscape(const QString& strBody, qsizetype& nAt, QByteArray& strAnsi)
{
    // Refuses a text such as "abc\", where the closing quote was meant to be escaped and the body
    // ends in a bare backslash.
    if (nAt >= strBody.size())
        return false;
    const QChar ch = strBody[nAt++];
    if (ch == kBackslash || ch == kQuote) {
        strAnsi += char(ch.unicode());
        return true;
    }
    int nHigh = 0;
    int nLow = 0;
    // The length is tested before either digit is read, so "\x4" at the end fails without reading
    // past the body.
    if (ch != u'x' || nAt + kHexDigits > strBody.size() || !HexValue(strBody[nAt], nHigh)
        || !HexValue(strBody[nAt + 1], nLow))
        return false;
    nAt += kHexDigits;
    strAnsi += char(nHigh * 16 + nLow);
    return true;
}

} // namespace

QString CTextEscape::Quote(const QByteArray& strAnsi)
{
    QString strQuoted(kQuote);
    for (qsizetype i = 0; i < strAnsi.size(); ++i) {
        // The pair is tried before the single byte because a trail byte can equal a backslash
        // (0x5C), which must not be escaped on its own.
        const QString strPair = PrintablePairAt(strAnsi, i);
        if (strPair.isEmpty()) {
            strQuoted += ShownByte(quint8(strAnsi[i]));
        } else {
            strQuoted += strPair;
            ++i;
        }
    }
    return strQuoted + kQuote;
}

bool CTextEscape::Unquote(const QString& strQuoted, QByteArray& strAnsi)
{
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (strQuoted.size() < 2 || strQuoted.front() != kQuote || strQuoted.back() != kQuote)
        return false;
    const QString strBody = strQuoted.mid(1, strQuoted.size() - 2);
    QByteArray strResult;
    QString strRun;
    for (qsizetype nAt = 0; nAt < strBody.size();) {
        const QChar ch = strBody[nAt++];
        if (ch == kQuote)
            return false;
        if (ch != kBackslash) {
            strRun += ch;
            continue;
        }
        // The run goes first to keep the bytes in the order of the text.
        if (!AppendEncoded(strRun, strResult) || !AppendEscape(strBody, nAt, strResult))
            return false;
        strRun.clear();
    }
    if (!AppendEncoded(strRun, strResult))
        return false;
    strAnsi = strResult;
    return true;
}
