/*
 * Sizes a table's columns from its text, wraps the cells to those widths and paints the rows down
 * the pages. Paint needs its order: Widths measures every cell through Width, Laid turns the
 * heading and each row into lines, and CRowPainter places them, repeating the header after each
 * page break it makes. The page's position and m_bOnlyHeader together decide where the next row
 * starts.
 */
#include "ReportTable.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Style = CReportPage::Style;
using Lines = QList<QStringList>;

constexpr qreal kRowPadding = 3;
constexpr qreal kCellInset = 3;
// A column that wraps is made no narrower than this, unless it needs less.
constexpr qreal kNarrowestWrapped = 40;
const QColor kRuleColour(160, 160, 160);
const QColor kHeaderFill(225, 235, 225);

qsizetype LineCount(const Lines& lines)
{
    qsizetype nCount = 1;
    for (const QStringList& cell : lines)
        nCount = std::max(nCount, cell.size());
    return nCount;
}

// Paints the rows down the pages, the header at the top of each. A row
// starts on the next page when it does not fit below; only a row taller
// than a page is split between its lines.
class CRowPainter
{
public:
    // Keeps references to widths, styles and header, so they must outlive it. One line height, the
    // larger of the two cell fonts, keeps the columns' lines level.
    CRowPainter(CReportPage& page, const QList<qreal>& widths, const QList<Style>& styles, const Lines& header)
        : m_page(page)
        , m_widths(widths)
        , m_styles(styles)
        , m_header(header)
        , m_dLineHeight(std::max(page.Metrics(Style::Cell).height(), page.Metrics(Style::Fixed).height()))
    {
    }

    void Begin()
    {
        // The header goes with at least a line below it.
        if (!m_page.AtTop() && !m_page.Fits(Height(LineCount(m_header)) + Height(1)))
            m_page.BreakPage();
        PaintHeader();
    }

    // Prints as many of the row's lines as fit, then goes on under a new header. Say 4 lines still
    // fit below other rows: a row of 10 moves whole to the next page if it fits there, while one
    // taller than a page starts here with 4.
    void Row(const Lines& lines)
    {
        const qsizetype nLines = LineCount(lines);
        qsizetype nFrom = 0;
        while (nFrom < nLines) {
            const qsizetype nLeft = nLines - nFrom;
            const qsizetype nFit = LinesThatFit();
            if (nFit >= nLeft) {
                PaintLines(lines, nFrom, nLeft, false);
                return;
            }
            const bool bFitsOnAPage = Height(nLeft) + Height(LineCount(m_header)) <= m_page.Height();
            // Moving on is allowed only when more than the header is on the page; otherwise a
            // fresh page would offer no more room and the loop would not end.
            if (!m_bOnlyHeader && (nFit == 0 || (nFrom == 0 && bFitsOnAPage))) {
                NextPage();
                continue;
            }
            // At least one line, so nFrom moves on and the loop ends.
            const qsizetype nCount = std::max<qsizetype>(nFit, 1);
            PaintLines(lines, nFrom, nCount, false);
            nFrom += nCount;
            NextPage();
        }
    }

private:
    qreal Height(qsizetype nLines) const { return qreal(nLines) * m_dLineHeight + kRowPadding; }

    // The padding counts once for a block, not for each line: with lines of 9 and a padding of 3,
    // room for 30 holds 3 lines.
    qsizetype LinesThatFit() const
    {
        qsizetype nFit = 0;
        while (m_page.Fits(Height(nFit + 1)))
            ++nFit;
        return nFit;
    }

    void NextPage()
    {
        m_page.BreakPage();
        PaintHeader();
    }

    void PaintHeader()
    {
        PaintLines(m_header, 0, LineCount(m_header), true);
        // PaintLines clears the flag, so it is set after the call.
        m_bOnlyHeader = true;
    }

    void PaintLines(const Lines& lines, qsizetype nFrom, qsizetype nCount, bool bHeader)
    {
        const QRectF row = m_page.Take(Height(nCount));
        QPainter& painter = m_page.Painter();
        if (bHeader)
            painter.fillRect(row, kHeaderFill);
        painter.setPen(kRuleColour);
        painter.drawLine(row.bottomLeft(), row.bottomRight());
        painter.setPen(Qt::black);
        qreal dLeft = row.left();
        for (qsizetype i = 0; i < m_widths.size(); ++i) {
            painter.setFont(m_page.Font(bHeader ? Style::Cell : m_styles[i]));
            const QStringList& cell = lines[i];
            for (qsizetype j = nFrom; j < std::min(cell.size(), nFrom + nCount); ++j) {
                const QRectF line(dLeft + kCellInset, row.top() + kRowPadding / 2 + qreal(j - nFrom) * m_dLineHeight,
                                  m_widths[i] - 2 * kCellInset, m_dLineHeight);
                painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                 cell[j]);
            }
            dLeft += m_widths[i];
        }
        m_bOnlyHeader = false;
    }

    CReportPage& m_page;
    const QList<qreal>& m_widths;
    const QList<Style>& m_styles;
    const Lines& m_header;
    const qreal m_dLineHeight;
    // Nothing but the header is on this page yet: a row goes here, even
    // one that does not fit.
    bool m_bOnlyHeader = false;
};

} // namespace

CReportTable::CReportTable(QList<Column> columns)
    : m_columns(std::move(columns))
{
}

void CReportTable::AddRow(const QStringList& cells)
{
    m_rows.append(cells);
}

void CReportTable::Paint(CReportPage& page) const
{
    const QList<qreal> widths = Widths(page);
    QStringList headings;
    QList<Style> styles;
    for (const Column& column : m_columns) {
        headings << column.strHeading;
        styles << column.style;
    }
    const Lines header = Laid(page, headings, widths, true);
    CRowPainter painter(page, widths, styles, header);
    painter.Begin();
    for (const QStringList& cells : m_rows)
        painter.Row(Laid(page, cells, widths, false));
}

QList<qreal> CReportTable::Widths(const CReportPage& page) const
{
    QList<qreal> widths;
    QList<qreal> least;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        widths << Width(page, i, false);
        // A wrapping column 200 wide whose widest word needs 25 gets 40 as its least; one that
        // needs only 30 unwrapped keeps 30.
        least << (m_columns[i].bWraps ? std::min(widths[i], std::max(Width(page, i, true), kNarrowestWrapped))
                                      : widths[i]);
    }
    const qreal dNatural = std::accumulate(widths.cbegin(), widths.cend(), qreal(0));
    const qreal dLeast = std::accumulate(least.cbegin(), least.cend(), qreal(0));
    if (dNatural <= page.Width()) {
        const auto lastWrapping = std::find_if(m_columns.crbegin(), m_columns.crend(),
                                               [](const Column& column) { return column.bWraps; });
        // The search runs backwards, so the distance to the end less 1 is the index from the
        // front: with columns 0 to 5 and 3 the last that wraps, the distance is 4. When none
        // wraps, the last column takes the spare width.
        const qsizetype nSpare = lastWrapping == m_columns.crend() ? m_columns.size() - 1
                                                                   : std::distance(lastWrapping, m_columns.crend()) - 1;
        widths[nSpare] += page.Width() - dNatural;
        return widths;
    }
    if (dLeast <= page.Width()) {
        // Every word whole; what the page has beyond that goes to each
        // column by how much more it would take unwrapped.
        const qreal dShare = (page.Width() - dLeast) / (dNatural - dLeast);
        // dNatural is more than the page and dLeast is not, so dShare lies between 0 and 1. On a
        // page of 500 with 700 natural and 400 least it is 1/3, and a column between 100 and 190
        // gets 130.
        for (qsizetype i = 0; i < widths.size(); ++i)
            widths[i] = least[i] + (widths[i] - least[i]) * dShare;
        return widths;
    }
    // Words wider than the page: the narrowest wrapping columns keep their
    // width while it is less than an even share of what is left; the rest
    // share it evenly and break their words.
    QList<qsizetype> wrapping;
    qreal dLeft = page.Width();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].bWraps)
            wrapping << i;
        else
            dLeft -= widths[i];
    }
    std::sort(wrapping.begin(), wrapping.end(), [&widths](qsizetype a, qsizetype b) { return widths[a] < widths[b]; });
    qsizetype nSharing = wrapping.size();
    // Narrowest first, so what a narrow column leaves over goes to the wider ones. With 300 left
    // and widths of 50, 400 and 500, the share is 100, then 125 twice: they get 50, 125 and 125.
    for (const qsizetype i : wrapping) {
        const qreal dEvenShare = dLeft / qreal(nSharing--);
        // The second bound holds a column at 40, or at its own width if less, even when dLeft has
        // run below zero.
        widths[i] = std::max(std::min(widths[i], dEvenShare), std::min(widths[i], kNarrowestWrapped));
        dLeft -= widths[i];
    }
    return widths;
}

qreal CReportTable::Width(const CReportPage& page, qsizetype nColumn, bool bWidestWord) const
{
    const auto widest = [&page, bWidestWord](const QString& strText, Style style) {
        if (!bWidestWord)
            return page.TextWidth(strText, style);
        qreal dWidest = 0;
        for (const QString& strWord : strText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            dWidest = std::max(dWidest, page.TextWidth(strWord, style));
        return dWidest;
    };
    const Column& column = m_columns[nColumn];
    qreal dWidest = widest(column.strHeading, Style::Cell);
    for (const QStringList& cells : m_rows)
        dWidest = std::max(dWidest, widest(cells.value(nColumn), column.style));
    // Rounded up so that a text does not wrap in its own column for a fraction of a point; Laid
    // takes the two insets off again. A text of 31.2 makes a column of 32 + 6 = 38.
    return std::ceil(dWidest) + 2 * kCellInset;
}

CReportTable::Lines CReportTable::Laid(const CReportPage& page, const QStringList& cells, const QList<qreal>& widths,
                                       bool bHeader) const
{
    Lines lines;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // value() gives an empty string for a cell the row does not have, so short rows are laid
        // out too.
        lines << page.Lines(cells.value(i), bHeader ? Style::Cell : m_columns[i].style,
                            widths[i] - 2 * kCellInset);
    }
    return lines;
}
