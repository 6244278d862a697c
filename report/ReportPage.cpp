#include "ReportPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QString kLatinFamily = QStringLiteral("DejaVu Sans");
const QString kFixedFamily = QStringLiteral("DejaVu Sans Mono");
const QString kChineseFamily = QStringLiteral("WenQuanYi Micro Hei");
const QString kChineseFixedFamily = QStringLiteral("WenQuanYi Micro Hei Mono");
constexpr qreal kTitlePoints = 16;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kBodyPoints = 9;
constexpr qreal kCellPoints = 7.5;
constexpr qreal kRowPadding = 3;
constexpr qreal kCellInset = 2;
constexpr qreal kGap = 10;
const QColor kRuleColour(160, 160, 160);
const QColor kHeaderFill(225, 235, 225);

} // namespace

CReportPage::CReportPage(QPdfWriter& writer, QPainter& painter, bool bChinese)
    : m_writer(writer)
    , m_painter(painter)
    , m_bChinese(bChinese)
    , m_page(QPointF(0, 0), writer.pageLayout().paintRect(QPageLayout::Point).size())
{
}

QFont CReportPage::Font(Style style, bool bChinese)
{
    const bool bFixed = style == Style::Fixed;
    QFont font;
    const QString strLatin = bFixed ? kFixedFamily : kLatinFamily;
    const QString strChinese = bFixed ? kChineseFixedFamily : kChineseFamily;
    font.setFamilies(bChinese && !bFixed ? QStringList{strChinese, strLatin} : QStringList{strLatin, strChinese});
    font.setStyleHint(bFixed ? QFont::Monospace : QFont::SansSerif);
    switch (style) {
    case Style::Title: font.setPointSizeF(kTitlePoints); font.setBold(true); break;
    case Style::Heading: font.setPointSizeF(kHeadingPoints); font.setBold(true); break;
    case Style::Body: font.setPointSizeF(kBodyPoints); break;
    case Style::Cell:
    case Style::Fixed: font.setPointSizeF(kCellPoints); break;
    }
    return font;
}

void CReportPage::BreakPage()
{
    if (m_dY > 0)
        m_writer.newPage();
    m_dY = 0;
}

QRectF CReportPage::Take(qreal dHeight)
{
    if (m_dY > 0 && m_dY + dHeight > m_page.height()) {
        m_writer.newPage();
        m_dY = 0;
    }
    const QRectF taken(0, m_dY, m_page.width(), dHeight);
    m_dY += dHeight;
    return taken;
}

void CReportPage::Text(const QString& strText, Style style)
{
    const QFont font = Font(style, m_bChinese);
    const QRectF rect = Take(QFontMetricsF(font).height() + kRowPadding);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strText);
}

void CReportPage::Row(const QList<Column>& columns, const QStringList& cells)
{
    const QRectF row = Take(QFontMetricsF(Font(Style::Cell, m_bChinese)).height() + kRowPadding);
    m_painter.setPen(kRuleColour);
    m_painter.drawLine(row.bottomLeft(), row.bottomRight());
    m_painter.setPen(Qt::black);
    qreal dLeft = row.left();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        m_painter.setFont(Font(columns[i].style, m_bChinese));
        const QRectF cell(dLeft + kCellInset, row.top(), columns[i].dWidth - 2 * kCellInset, row.height());
        m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells.value(i));
        dLeft += columns[i].dWidth;
    }
}

void CReportPage::HeaderRow(const QList<Column>& columns, const QStringList& cells)
{
    QList<Column> headerColumns = columns;
    for (Column& column : headerColumns)
        column.style = Style::Cell;
    const qreal dHeight = QFontMetricsF(Font(Style::Cell, m_bChinese)).height() + kRowPadding;
    // The header goes with at least one row below it.
    if (m_dY > 0 && m_dY + 2 * dHeight > m_page.height())
        BreakPage();
    m_painter.fillRect(QRectF(0, m_dY, m_page.width(), dHeight), kHeaderFill);
    Row(headerColumns, cells);
}

void CReportPage::Gap()
{
    if (m_dY > 0)
        m_dY += kGap;
}
