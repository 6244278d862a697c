#pragma once

#include "ProjectReport.h"
#include "SiteFile.h"
#include "SiteSummary.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

// What a site's report is made of: a summary row a panel, and each project
// the panels use once, in the order the site file first names it.
struct CSiteReportSources
{
    QList<CSiteSummary::Panel> m_summary;
    QList<CProjectReport::Source> m_projects;

    // Reads one project for the report; nothing when it cannot (the loader
    // has said why).
    using ProjectLoader = std::function<std::optional<CProjectReport::Source>(const QString& strPath)>;

    // lastResults: each panel's last result by name (CSiteText::LastResults),
    // empty when none is known. Nothing when a project cannot be read.
    static std::optional<CSiteReportSources> Gather(const QList<CSitePanel>& panels,
                                                    const QHash<QString, QString>& lastResults,
                                                    const ProjectLoader& load);
};
