#pragma once

#include "Project.h"

#include <QByteArray>
#include <QString>

class CReportPage;
struct CReportOptions;

// The report of one project: the panel as it will look with the file's
// name, checksum and date, then the key table and the lines of an upload.
class CProjectReport
{
public:
    struct Source
    {
        CProject m_project;
        // The name shown; empty for a project not saved yet.
        QString m_strFileName;
        // The file's bytes, which the checksum is taken over.
        QByteArray m_fileBytes;
    };

    static void Paint(CReportPage& page, const Source& source, const CReportOptions& options);
    // The checksum as lower-case hex digits.
    static QString Checksum(const QByteArray& fileBytes);
};
