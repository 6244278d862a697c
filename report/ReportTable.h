#pragma once

#include "ReportPage.h"

#include <QList>
#include <QString>
#include <QStringList>

// A table laid out from what it holds. Each column is as wide as its widest
// cell and the page's spare width goes to the last column that may wrap.
// On a page too narrow for that, the columns that may wrap give up width,
// each by how much it would take beyond its widest word, and their cells
// wrap at spaces; only a word wider than the page is broken. Nothing is
// cut: a row that does not fit below goes on the next page, under the
// header again.
class CReportTable
{
public:
    struct Column
    {
        QString strHeading;
        CReportPage::Style style = CReportPage::Style::Cell;
        // Numbers and other short fixed words keep their width.
        bool bWraps = true;
    };

    explicit CReportTable(QList<Column> columns);

    void AddRow(const QStringList& cells);
    void Paint(CReportPage& page) const;

private:
    // A row's cells as the lines they take, one list a column.
    using Lines = QList<QStringList>;

    QList<qreal> Widths(const CReportPage& page) const;
    // The width a column takes unwrapped, or at its widest word.
    qreal Width(const CReportPage& page, qsizetype nColumn, bool bWidestWord) const;
    Lines Laid(const CReportPage& page, const QStringList& cells, const QList<qreal>& widths, bool bHeader) const;

    QList<Column> m_columns;
    QList<QStringList> m_rows;
};
