/*
 * Replaces control characters by visible escapes, in four forms that differ in what they do with
 * tabs and line ends. Shown() keeps them and Lines() turns line ends into plain LF, while
 * OneLine() and ShownGbk() escape them. The first three work on decoded text; ShownGbk() starts
 * from bytes, because a byte that fits no character can no longer be shown once it is decoded.
 */
#include "VisibleText.h"

#include "CodePage.h"

namespace {

constexpr char16_t kDelete = 0x7F;
constexpr char16_t kLastC1 = 0x9F;
constexpr int kHexDigits = 2;

// C0, DEL and C1; a tab, a line feed and a carriage return before it are kept.
bool IsShownEscaped(const QString& strText, qsizetype nAt)
{
    const char16_t ch = strText.at(nAt).unicode();
    if (ch == u'\t' || ch == u'\n')
        return false;
    // A CR is kept only right before an LF; alone or at the end of the text it is escaped.
    if (ch == u'\r')
        return nAt + 1 >= strText.size() || strText.at(nAt + 1) != QLatin1Char('\n');
    return ch < u' ' || (ch >= kDelete && ch <= kLastC1);
}

// Stricter than IsShownEscaped(): tabs and line ends count as controls too, whatever follows them.
bool IsControl(char16_t ch)
{
    return ch < u' ' || (ch >= kDelete && ch <= kLastC1);
}

QString HexEscape(uchar ch)
{
    // Padded to two digits: 0x1B gives \x1B and 0x07 gives \x07.
    return QStringLiteral("\\x") + QString::number(ch, 16).toUpper().rightJustified(kHexDigits, QLatin1Char('0'));
}

QString AsciiShown(uchar ch)
{
    if (ch == '\r')
        return QStringLiteral("\\r");
    if (ch == '\n')
        return QStringLiteral("\\n");
    if (ch < ' ' || ch == kDelete)
        return HexEscape(ch);
    return QString(QLatin1Char(char(ch)));
}

// One GBK character of two bytes; empty when the pair is no valid one.
QString GbkCharacter(const QByteArray& strBytes, qsizetype nAt)
{
    constexpr uchar kFirstLead = 0x81;
    constexpr uchar kFirstTrail = 0x40;
    // A lead byte at the very end has no partner, so it is no character.
    if (nAt + 1 >= strBytes.size())
        return {};
    const auto chLead = uchar(strBytes.at(nAt));
    const auto chTrail = uchar(strBytes.at(nAt + 1));
    if (chLead < kFirstLead || chLead == 0xFF || chTrail < kFirstTrail || chTrail == kDelete || chTrail == 0xFF)
        return {};
    const QString strChar = CCodePage::ToUnicode(strBytes.sliced(nAt, 2));
    // A pair can lie within the byte ranges and still stand for no character; the decoded result
    // shows that.
    if (strChar.size() != 1 || strChar.at(0) == QChar::ReplacementCharacter)
        return {};
    return strChar;
}

} // namespace

QString CVisibleText::Shown(const QString& strText)
{
    if (!HoldsControls(strText))
        return strText;
    QString strShown;
    strShown.reserve(strText.size());
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (!IsShownEscaped(strText, i)) {
            strShown += strText.at(i);
            continue;
        }
        strShown += QStringLiteral("\\x")
            + QString::number(strText.at(i).unicode(), 16).toUpper().rightJustified(kHexDigits, QLatin1Char('0'));
    }
    return strShown;
}

QString CVisibleText::Lines(const QString& strText)
{
    QString strShown;
    strShown.reserve(strText.size());
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const char16_t ch = strText.at(i).unicode();
        // Dropped, since the LF behind it writes the line end: "a\r\nb" gives "a\nb", not two line
        // ends.
        if (ch == u'\r' && i + 1 < strText.size() && strText.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (ch == u'\r' || ch == u'\n')
            strShown += QLatin1Char('\n');
        else if (IsControl(ch))
            strShown += HexEscape(uchar(ch));
        else
            strShown += strText.at(i);
    }
    return strShown;
}

QString CVisibleText::OneLine(const QString& strText)
{
    QString strShown;
    strShown.reserve(strText.size());
    for (const QChar ch : strText)
        strShown += IsControl(ch.unicode()) ? HexEscape(uchar(ch.unicode())) : QString(ch);
    return strShown;
}

bool CVisibleText::HoldsControls(const QString& strText)
{
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (IsShownEscaped(strText, i))
            return true;
    }
    return false;
}

QString CVisibleText::ShownGbk(const QByteArray& strBytes)
{
    QString strShown;
    for (qsizetype i = 0; i < strBytes.size(); ++i) {
        const auto ch = uchar(strBytes.at(i));
        if (ch < 0x80) {
            strShown += AsciiShown(ch);
            continue;
        }
        const QString strChar = GbkCharacter(strBytes, i);
        // Only this one byte is used up, and the next is judged on its own: C4 0D is shown as
        // \xC4\r, so the CR is not lost.
        if (strChar.isEmpty()) {
            strShown += HexEscape(ch);
            continue;
        }
        strShown += strChar;
        // Steps over the trail byte, which is already part of the character.
        ++i;
    }
    return strShown;
}
