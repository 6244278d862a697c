/*
 * Lays out one project on a CReportPage: title, file name, checksum, date and panel picture first,
 * then the key table and the lines of its upload. Paint runs the three page painters in that
 * order, and they share only the page, which remembers how far down it is filled. Both tables take
 * their rows first and are painted last, since the column widths depend on every row. The report's
 * own words come from CReportText in the language of the options.
 */
#include "ProjectReport.h"

#include "CodePage.h"
#include "PanelProtocol.h"
#include "PanelSheet.h"
#include "ReportOptions.h"
#include "ReportPage.h"
#include "ReportTable.h"
#include "ReportText.h"
#include "TraceText.h"
#include "UploadPlan.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QPainter>

namespace {

using Style = CReportPage::Style;

const QString kNothing = QStringLiteral("-");
constexpr qreal kPanelGap = 12;

QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString Rate(const CKeyRecord& record)
{
    // m_nBaudIndex counts from 1, so 1 takes element 0. The index must be in range, which RateOf
    // checks before it calls.
    return QString::fromLatin1(CPanelKeys::kBaudRates.at(size_t(record.m_nBaudIndex - 1)));
}

QString RateOf(const CKeyRecord& record)
{
    const bool bKnown = record.m_nBaudIndex >= 1 && record.m_nBaudIndex <= qint32(CPanelKeys::kBaudRates.size());
    if (!CPanelKeys::SetsRate(record.m_strKeyNo))
        return kNothing;
    // An index outside the list is printed as the number it is, so a 0 shows as 0 and not as a
    // rate.
    return bKnown ? Rate(record) : QString::number(record.m_nBaudIndex);
}

QString GroupOf(const CKeyRecord& record)
{
    return CPanelKeys::HasGroupList(record.m_strKeyNo) ? QString::number(record.m_nGroup) : kNothing;
}

void PaintFirstPage(CReportPage& page, const CProjectReport::Source& source, const CReportOptions& options)
{
    const bool bZh = options.m_bChinese;
    // In a site report this leaves the page of the summary or of the project before; on a fresh
    // document it does nothing.
    page.BreakPage();
    page.Text(CReportText::Text(CReportText::ProjectTitle, bZh), Style::Title);
    const QString strName =
        source.m_strFileName.isEmpty() ? CReportText::Text(CReportText::NotSaved, bZh) : source.m_strFileName;
    page.Text(CReportText::Text(CReportText::File, bZh) + QLatin1Char(' ') + strName, Style::Body);
    page.Text(CReportText::Text(CReportText::Checksum, bZh) + QLatin1Char(' ')
                  + CProjectReport::Checksum(source.m_fileBytes),
              Style::Body);
    page.Text(CReportText::Text(CReportText::Date, bZh) + QLatin1Char(' ')
                  + QLocale::c().toString(options.m_date, QStringLiteral("yyyy-MM-dd HH:mm")),
              Style::Body);
    page.Gap();
    const QSizeF size = CPanelSheet::Size();
    // The height follows the picture's proportions; the gap is taken with it and left out again
    // when painting. On a page 500 wide, a picture twice as wide as high takes 262 and is painted
    // 250 high.
    const QRectF target = page.Take(page.Width() * size.height() / size.width() + kPanelGap);
    CPanelSheet::Paint(page.Painter(), QRectF(target.topLeft(), QSizeF(target.width(), target.height() - kPanelGap)),
                       source.m_project, bZh);
}

void PaintKeyTable(CReportPage& page, const CProject& project, bool bZh)
{
    page.Text(CReportText::Text(CReportText::KeysHeading, bZh), Style::Heading);
    CReportTable table({{CReportText::Text(CReportText::Key, bZh), Style::Cell, false},
                        {CReportText::Text(CReportText::Label, bZh)},
                        {CReportText::Text(CReportText::Command, bZh)},
                        {CReportText::Text(CReportText::Hex, bZh), Style::Fixed},
                        {CReportText::Text(CReportText::Group, bZh), Style::Cell, false},
                        {CReportText::Text(CReportText::Rate, bZh), Style::Cell, false}});
    for (const CKeyRecord& record : project.m_keys) {
        const QString strKey = QString::fromLatin1(record.m_strKeyNo);
        table.AddRow({strKey, CPanelSheet::Label(record, bZh), CCodePage::ToUnicode(record.m_strCommand),
                      Hex(record.m_strCommand), GroupOf(record), RateOf(record)});
        if (CPanelKeys::HasTwoCommands(record.m_strKeyNo)) {
            // Group and rate are left out of this row; the table lays missing cells as empty ones.
            table.AddRow({QString(), CReportText::Text(CReportText::SecondCommand, bZh),
                          CCodePage::ToUnicode(record.m_strCommand2), Hex(record.m_strCommand2)});
        }
    }
    table.Paint(page);
}

// As "delva-cli lines" lists them.
void PaintLines(CReportPage& page, const CProject& project, bool bZh)
{
    page.Text(CReportText::Text(CReportText::LinesHeading, bZh), Style::Heading);
    CReportTable table({{CReportText::Text(CReportText::Line, bZh), Style::Cell, false}, {QString(), Style::Fixed}});
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        QString strLine = CTraceText::Escaped(steps[size_t(i)].m_strLine);
        // Tested on the line itself, not on the escaped text that is printed.
        if (CPanelProtocol::SplitsLine(steps[size_t(i)].m_strLine))
            strLine += QStringLiteral("  <- ") + CReportText::Text(CReportText::SplitLine, bZh);
        table.AddRow({QString::number(i + 1), strLine});
    }
    table.Paint(page);
}

} // namespace

void CProjectReport::Paint(CReportPage& page, const Source& source, const CReportOptions& options)
{
    PaintFirstPage(page, source, options);
    page.BreakPage();
    PaintKeyTable(page, source.m_project, options.m_bChinese);
    // No page break here: the upload lines follow the key table on the same page while there is
    // room.
    page.Gap();
    PaintLines(page, source.m_project, options.m_bChinese);
}

QString CProjectReport::Checksum(const QByteArray& fileBytes)
{
    // The digest has 32 bytes, so this gives 64 digits whatever the input's length.
    return QString::fromLatin1(QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex());
}
