/*
 * Keeps the position down the page and hands out room on it, with the fonts and text measures that
 * go with it. m_dY is the height already used; Take moves it on, and a new page sets it back to 0.
 * Text wraps with Lines, takes the room for all its lines at once and draws them one by one.
 * Measures are made against the PDF writer, so they agree with what is painted on it.
 */
#include "ReportPage.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace {

const QString kLatinFamily = QStringLiteral("DejaVu Sans");
const QString kFixedFamily = QStringLiteral("DejaVu Sans Mono");
const QString kChineseFamily = QStringLiteral("WenQuanYi Micro Hei");
const QString kChineseFixedFamily = QStringLiteral("WenQuanYi Micro Hei Mono");
constexpr qreal kTitlePoints = 16;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kBodyPoints = 9;
constexpr qreal kCellPoints = 7.5;
constexpr qreal kTextPadding = 3;
constexpr qreal kGap = 10;
// Wider than any paper, narrow enough for the layout's fixed-point lengths.
constexpr qreal kUnwrapped = 100000;

} // namespace

// The painter's origin is the corner inside the margins, so m_page starts at 0,0 and keeps only
// the size of the printable area.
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
    // A family later in the list serves the characters the earlier ones lack. Fixed puts the Latin
    // face first even in a Chinese report, so hex digits come from it.
    font.setFamilies(bChinese && !bFixed ? QStringList{strChinese, strLatin} : QStringList{strLatin, strChinese});
    font.setStyleHint(bFixed ? QFont::Monospace : QFont::SansSerif);
    // A ligature is one glyph for "ff" or "fi", which a PDF reader copies
    // and searches as another character or not at all: a checksum, "Office"
    // or "PJ Off" must come back out of the document as they went in.
    font.setStyleStrategy(QFont::PreferNoShaping);
    switch (style) {
    case Style::Title: font.setPointSizeF(kTitlePoints); font.setBold(true); break;
    case Style::Heading: font.setPointSizeF(kHeadingPoints); font.setBold(true); break;
    case Style::Body: font.setPointSizeF(kBodyPoints); break;
    case Style::Cell:
    case Style::Fixed: font.setPointSizeF(kCellPoints); break;
    }
    return font;
}

QFontMetricsF CReportPage::Metrics(Style style) const
{
    return QFontMetricsF(Font(style), &m_writer);
}

QStringList CReportPage::Lines(const QString& strText, Style style, qreal dWidth) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& strParagraph : strText.split(QLatin1Char('\n'))) {
        QTextLayout layout(strParagraph, Font(style), &m_writer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read: it decides where
            // the line ends.
            line.setLineWidth(dWidth);
            QString strLine = strParagraph.mid(line.textStart(), line.textLength());
            // The space a line was broken at is not printed at its end.
            while (line.textStart() + line.textLength() < strParagraph.size() && strLine.endsWith(QLatin1Char(' ')))
                strLine.chop(1);
            lines << strLine;
        }
        layout.endLayout();
    }
    return lines;
}

qreal CReportPage::TextWidth(const QString& strText, Style style) const
{
    qreal dWidest = 0;
    for (const QString& strParagraph : strText.split(QLatin1Char('\n'))) {
        QTextLayout layout(strParagraph, Font(style), &m_writer);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kUnwrapped);
            dWidest = std::max(dWidest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return dWidest;
}

void CReportPage::BreakPage()
{
    // A page with nothing on it is kept, so two breaks in a row leave no blank page.
    if (m_dY > 0)
        m_writer.newPage();
    m_dY = 0;
}

QRectF CReportPage::Take(qreal dHeight)
{
    // A block at the top stays there even when it is taller than the page, since another page
    // would give no more room. With 700 to a page and 650 used, a block of 60 goes to the next
    // page at 0.
    if (m_dY > 0 && !Fits(dHeight)) {
        m_writer.newPage();
        m_dY = 0;
    }
    const QRectF taken(0, m_dY, m_page.width(), dHeight);
    m_dY += dHeight;
    return taken;
}

void CReportPage::Text(const QString& strText, Style style)
{
    const QStringList lines = Lines(strText, style, m_page.width());
    const qreal dLineHeight = Metrics(style).height();
    // All lines form one block, so a paragraph is not split between pages; two lines of 11 take 25
    // with the padding.
    const QRectF rect = Take(lines.size() * dLineHeight + kTextPadding);
    m_painter.setFont(Font(style));
    m_painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF line(rect.left(), rect.top() + kTextPadding / 2 + i * dLineHeight, rect.width(), dLineHeight);
        m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                           lines[i]);
    }
}

void CReportPage::Gap()
{
    // Nothing is added at the top of a page. A gap may run past the end; the next Take then starts
    // a new page.
    if (m_dY > 0)
        m_dY += kGap;
}
