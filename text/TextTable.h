#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table for a terminal: each column but the last as wide as its widest
// cell, two blanks between columns, one line a row. Widths are the columns
// a terminal gives the text (a Chinese character takes two), not its length.
class CTextTable
{
public:
    // Every row has as many cells as the first.
    static QString Aligned(const QList<QStringList>& rows);
    // The columns strText takes in a terminal.
    static qsizetype DisplayWidth(const QString& strText);
};
