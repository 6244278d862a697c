#pragma once

#include "ProjectReport.h"
#include "SiteReportSources.h"

#include <QByteArray>
#include <QList>

struct CReportOptions;

// A report as the bytes of a PDF file, for the caller to save the way every
// file is saved. Needs a QGuiApplication (fonts).
class CReportDocument
{
public:
    static QByteArray Project(const CProjectReport::Source& source, const CReportOptions& options);
    // The summary, then the report of each project in turn.
    static QByteArray Site(const QString& strSiteFile, const CSiteReportSources& sources,
                           const CReportOptions& options);
};
