#include "TextTable.h"

#include <algorithm>

QString CTextTable::Aligned(const QList<QStringList>& rows)
{
    const QString strGap = QStringLiteral("  ");
    QList<qsizetype> widths(rows.first().size() - 1, 0);
    for (const QStringList& cells : rows) {
        for (qsizetype i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells.at(i).size());
    }
    QString strTable;
    for (const QStringList& cells : rows) {
        for (qsizetype i = 0; i < widths.size(); ++i)
            strTable += cells.at(i).leftJustified(widths.at(i)) + strGap;
        strTable += cells.last() + QLatin1Char('\n');
    }
    return strTable;
}
