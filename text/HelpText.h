#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

// The one style of the three programs' --help: an entry's head (an option,
// a command) in the first columns, its text beside it from column 29, in
// words that end before column 80.
class CHelpText
{
public:
    static constexpr qsizetype kTextColumn = 28;
    static constexpr qsizetype kWidth = 80;

    // strHead, then strText wrapped beside it; a head too wide for its
    // columns has the text start on the next line.
    static QString Entry(const QString& strHead, const QString& strText);
    // One entry an option ("-o, --output <file>"), each head after strIndent.
    static QString Options(const QList<QCommandLineOption>& options, const QString& strIndent);
};
