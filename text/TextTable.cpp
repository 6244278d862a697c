/*
 * Lays out rows of text as a table by counting terminal columns instead of characters. Aligned()
 * goes over the rows twice, first to find the widest cell of each column, then to write the cells
 * with blanks up to that width. DisplayWidth() serves both passes, so measuring and padding agree.
 */
#include "TextTable.h"

#include <algorithm>

namespace {

// Wide (two columns in a terminal): the East Asian wide and full-width
// ranges, where the Chinese texts and GBK commands fall.
bool IsWide(char32_t ch)
{
    // U+303F and the half-width forms from U+FF61 are left out, as they take one column.
    return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) || (ch >= 0x3041 && ch <= 0x33FF)
        || (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF)
        || (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F)
        || (ch >= 0xFF00 && ch <= 0xFF60) || (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

// Takes no column of its own: combining marks and zero-width characters.
bool IsZeroWidth(char32_t ch)
{
    const QChar::Category category = QChar::category(ch);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || ch == 0x200B
        || (ch >= 0x200C && ch <= 0x200F);
}

qsizetype PaddedTo(qsizetype nWidth, qsizetype nCellWidth)
{
    return std::max<qsizetype>(0, nWidth - nCellWidth);
}

} // namespace

qsizetype CTextTable::DisplayWidth(const QString& strText)
{
    qsizetype nWidth = 0;
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is counted once.
    for (const char32_t ch : strText.toUcs4())
        nWidth += IsZeroWidth(ch) ? 0 : IsWide(ch) ? 2 : 1;
    return nWidth;
}

QString CTextTable::Aligned(const QList<QStringList>& rows)
{
    const QString strGap = QStringLiteral("  ");
    // Needs at least one row with at least one cell. The last column is not measured, so no line
    // gets padding at its end.
    QList<qsizetype> widths(rows.first().size() - 1, 0);
    for (const QStringList& cells : rows) {
        for (qsizetype i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(cells.at(i)));
    }
    QString strTable;
    for (const QStringList& cells : rows) {
        // In a column 6 wide, "面板" takes 4, so 2 blanks and then the gap follow.
        for (qsizetype i = 0; i < widths.size(); ++i)
            strTable += cells.at(i) + QString(PaddedTo(widths.at(i), DisplayWidth(cells.at(i))), QLatin1Char(' ')) + strGap;
        strTable += cells.last() + QLatin1Char('\n');
    }
    return strTable;
}
