/*
 * Makes a PDF in memory from what a report paints. Both public methods pass Written a function
 * that paints; Written sets up buffer, writer, painter and page, calls it once and returns the
 * buffer's bytes.
 */
#include "ReportDocument.h"

#include "ReportOptions.h"
#include "ReportPage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace {

// Points as the painter's unit, so the layout reads in the units of print.
constexpr int kPointsPerInch = 72;
constexpr qreal kMarginPoints = 36;

QByteArray Written(const CReportOptions& options, const QString& strTitle,
                   const std::function<void(CReportPage&)>& paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // This block ends before the buffer is read: page, painter and writer go in that order,
        // and the PDF is complete only once the painter has ended.
        QPdfWriter writer(&buffer);
        // Set before the painter begins, so that one unit is a point from the first drawing on.
        writer.setResolution(kPointsPerInch);
        writer.setTitle(strTitle);
        writer.setCreator(QStringLiteral("DELVA"));
        writer.setPageLayout(QPageLayout(QPageSize(options.m_pageSize), QPageLayout::Portrait,
                                         QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                                         QPageLayout::Point));
        QPainter painter(&writer);
        CReportPage page(writer, painter, options.m_bChinese);
        paint(page);
    }
    return buffer.data();
}

} // namespace

QByteArray CReportDocument::Project(const CProjectReport::Source& source, const CReportOptions& options)
{
    return Written(options, source.m_strFileName,
                   [&](CReportPage& page) { CProjectReport::Paint(page, source, options); });
}

QByteArray CReportDocument::Site(const QString& strSiteFile, const CSiteReportSources& sources,
                                 const CReportOptions& options)
{
    return Written(options, strSiteFile, [&](CReportPage& page) {
        CSiteSummary::Paint(page, strSiteFile, sources.m_summary, options);
        // Each project breaks the page itself, so nothing is needed between them.
        for (const CProjectReport::Source& source : sources.m_projects)
            CProjectReport::Paint(page, source, options);
    });
}
