/*
 * Lays out --help text: Options builds a head from each option's names and value, and Entry sets
 * that head beside its wrapped description.
 */
#include "HelpText.h"

#include <QStringList>

QString CHelpText::Entry(const QString& strHead, const QString& strText)
{
    const QString strIndent(kTextColumn + 1, QLatin1Char(' '));
    QString strEntry = strHead.size() >= kTextColumn ? strHead + QLatin1Char('\n') + strIndent
                                                     : strHead.leftJustified(kTextColumn) + QLatin1Char(' ');
    // Counts the characters already on the line. After 70, a space and an 8-letter word make 79
    // and stay; a 9-letter word makes 80 and wraps.
    qsizetype nColumn = kTextColumn + 1;
    bool bLineStart = true;
    for (const QString& strWord : strText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The first word of a line is not measured, so a word too long for the width stands whole
        // with no empty line before it.
        if (!bLineStart && nColumn + 1 + strWord.size() >= kWidth) {
            strEntry += QLatin1Char('\n') + strIndent;
            nColumn = kTextColumn + 1;
            bLineStart = true;
        }
        if (!bLineStart) {
            strEntry += QLatin1Char(' ');
            ++nColumn;
        }
        strEntry += strWord;
        nColumn += strWord.size();
        bLineStart = false;
    }
    return strEntry + QLatin1Char('\n');
}

QString CHelpText::Options(const QList<QCommandLineOption>& options, const QString& strIndent)
{
    QString strLines;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& strName : option.names())
            names << (strName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + strName;
        QString strNames = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            strNames += QStringLiteral(" <%1>").arg(option.valueName());
        strLines += Entry(strIndent + strNames, option.description());
    }
    return strLines;
}
