#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPdfWriter;

// The flow of a report down its pages: each block takes the room it needs
// below the one before, on a new page when the page is full. Lengths are in
// points.
class CReportPage
{
public:
    // The fonts every page uses; a face with the Chinese characters backs
    // each of them, so labels and commands in GBK print whole.
    enum class Style { Title, Heading, Body, Cell, Fixed };

    struct Column
    {
        qreal dWidth;
        Style style;
    };

    CReportPage(QPdfWriter& writer, QPainter& painter, bool bChinese);

    QPainter& Painter() { return m_painter; }
    qreal Width() const { return m_page.width(); }
    // The next block starts at the top of a page of its own.
    void BreakPage();
    // A rectangle of dHeight across the page, below what is there.
    QRectF Take(qreal dHeight);
    void Text(const QString& strText, Style style);
    void Row(const QList<Column>& columns, const QStringList& cells);
    void HeaderRow(const QList<Column>& columns, const QStringList& cells);
    void Gap();

    static QFont Font(Style style, bool bChinese);

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    bool m_bChinese;
    QRectF m_page;
    qreal m_dY = 0;
};
