#pragma once

#include "SiteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class CCliSession;

// The site files delva-cli reads: a path, or "-" for standard input (whose
// relative paths start from the current folder). The first fault goes to
// standard error, with its line and the file named once.
class CCliSiteFile
{
public:
    static std::optional<QList<CSitePanel>> Load(CCliSession& session, const QString& strPath);
    // The site a text read already holds; strPath names it and its folder.
    static std::optional<QList<CSitePanel>> FromText(CCliSession& session, const QByteArray& text,
                                                     const QString& strPath);
};
