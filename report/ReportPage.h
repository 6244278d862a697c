#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPdfWriter;

// The flow of a report down its pages: each block takes the room it needs
// below the one before, on a new page when the page is full. Lengths are in
// points, measured on the paper.
class CReportPage
{
public:
    // The fonts every page uses; a face with the Chinese characters backs
    // each of them, so labels and commands in GBK print whole.
    enum class Style { Title, Heading, Body, Cell, Fixed };

    CReportPage(QPdfWriter& writer, QPainter& painter, bool bChinese);

    QPainter& Painter() { return m_painter; }
    qreal Width() const { return m_page.width(); }
    qreal Height() const { return m_page.height(); }
    // Whether a block of dHeight fits below what is on this page.
    bool Fits(qreal dHeight) const { return m_dY + dHeight <= m_page.height(); }
    bool AtTop() const { return m_dY == 0; }
    // The next block starts at the top of a page of its own.
    void BreakPage();
    // A rectangle of dHeight across the page, below what is there.
    QRectF Take(qreal dHeight);
    // A paragraph across the page, wrapped where it is wider.
    void Text(const QString& strText, Style style);
    void Gap();

    QFont Font(Style style) const { return Font(style, m_bChinese); }
    QFontMetricsF Metrics(Style style) const;
    // The lines strText takes in dWidth: broken at its line ends, then at a
    // space where one is near enough, else between any two characters.
    QStringList Lines(const QString& strText, Style style, qreal dWidth) const;
    // The width of strText's widest line, unwrapped.
    qreal TextWidth(const QString& strText, Style style) const;

    static QFont Font(Style style, bool bChinese);

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    bool m_bChinese;
    QRectF m_page;
    qreal m_dY = 0;
};
