#pragma once

#include <QList>
#include <QString>

class CReportPage;
struct CReportOptions;

// The first page of a site's report: each panel, its port, its project and
// what the last run on it left, when the results are given.
class CSiteSummary
{
public:
    struct Panel
    {
        QString m_strName;
        QString m_strPort;
        QString m_strProject;
        // Empty when no result is known for the panel.
        QString m_strLastResult;
    };

    static void Paint(CReportPage& page, const QString& strSiteFile, const QList<Panel>& panels,
                      const CReportOptions& options);
};
