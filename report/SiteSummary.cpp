/*
 * Paints the opening of a site's report: title, site file, date and a table with one row a panel,
 * which is filled first and painted last.
 */
#include "SiteSummary.h"

#include "ReportOptions.h"
#include "ReportPage.h"
#include "ReportTable.h"
#include "ReportText.h"

#include <QLocale>

void CSiteSummary::Paint(CReportPage& page, const QString& strSiteFile, const QList<Panel>& panels,
                         const CReportOptions& options)
{
    using Style = CReportPage::Style;
    const bool bZh = options.m_bChinese;
    // Does nothing on a fresh document, so the summary starts on its first page.
    page.BreakPage();
    page.Text(CReportText::Text(CReportText::SiteTitle, bZh), Style::Title);
    page.Text(CReportText::Text(CReportText::SiteFile, bZh) + QLatin1Char(' ') + strSiteFile, Style::Body);
    // The C locale keeps the date the same whatever the system's locale is.
    page.Text(CReportText::Text(CReportText::Date, bZh) + QLatin1Char(' ')
                  + QLocale::c().toString(options.m_date, QStringLiteral("yyyy-MM-dd HH:mm")),
              Style::Body);
    page.Gap();
    // All four columns may wrap, so width to spare goes to the last one, the result.
    CReportTable table({{CReportText::Text(CReportText::Panel, bZh)},
                        {CReportText::Text(CReportText::Port, bZh)},
                        {CReportText::Text(CReportText::Project, bZh)},
                        {CReportText::Text(CReportText::LastResult, bZh)}});
    const QString strNone = CReportText::Text(CReportText::NoResult, bZh);
    for (const Panel& panel : panels) {
        table.AddRow({panel.m_strName, panel.m_strPort, panel.m_strProject,
                      panel.m_strLastResult.isEmpty() ? strNone : panel.m_strLastResult});
    }
    table.Paint(page);
}
