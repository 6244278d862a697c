#include "VisibleText.h"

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
    if (ch == u'\r')
        return nAt + 1 >= strText.size() || strText.at(nAt + 1) != QLatin1Char('\n');
    return ch < u' ' || (ch >= kDelete && ch <= kLastC1);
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

bool CVisibleText::HoldsControls(const QString& strText)
{
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (IsShownEscaped(strText, i))
            return true;
    }
    return false;
}
