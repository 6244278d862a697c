/*
 * Turns a site's panels into the rows of the summary and the projects to report, loading each
 * project once.
 */
#include "SiteReportSources.h"

#include <QFileInfo>
#include <QStringList>

std::optional<CSiteReportSources> CSiteReportSources::Gather(const QList<CSitePanel>& panels,
                                                             const QHash<QString, QString>& lastResults,
                                                             const ProjectLoader& load)
{
    CSiteReportSources sources;
    QStringList reported;
    for (const CSitePanel& panel : panels) {
        sources.m_summary.append({panel.m_strName, panel.m_strPort, QFileInfo(panel.m_strProject).fileName(),
                                  lastResults.value(panel.m_strName)});
        // Checked after the row is added, so panels that share a project still get a row each.
        // Paths are compared as written.
        if (reported.contains(panel.m_strProject))
            continue;
        std::optional<CProjectReport::Source> source = load(panel.m_strProject);
        // One project that cannot be read gives up the whole report.
        if (!source)
            return std::nullopt;
        reported.append(panel.m_strProject);
        sources.m_projects.append(std::move(*source));
    }
    return sources;
}
