#pragma once

#include "FileOpen.h"
#include "Project.h"
#include "ProjectResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;
class QIODevice;

// The binary project file (".tvk"): the key-label font as the 60 bytes of a
// LOGFONTA, the label colour as a COLORREF, the class description of the
// keys, then the 23 key records in panel order. Records go to keys by their
// position alone, key number included.
class CProjectFile
{
public:
    // All or nothing: a file that is rejected leaves project as it was.
    static CProjectResult Read(QIODevice& device, CProject& project);
    static CProjectResult Write(QIODevice& device, const CProject& project);

    // A file that cannot be opened is reported and changes nothing. The
    // window accepts only a regular file, which it never waits for.
    static CProjectResult LoadProject(const QString& strPath, CProject& project,
                                      CFileOpen::Accept accept = CFileOpen::Accept::AnyInput);
    // As LoadProject, handing back the bytes the project was read from (a
    // report's checksum is taken over them); the file is read once, as it
    // may be a pipe.
    static CProjectResult LoadProject(const QString& strPath, CProject& project, QByteArray& bytes,
                                      CFileOpen::Accept accept = CFileOpen::Accept::AnyInput);
    // Replaces the file only once it has been written completely; after a
    // failure the earlier file, if any, is still there as it was.
    static CProjectResult SaveProject(const QString& strPath, const CProject& project);
    // The report for a file that did not open, with the system's reason.
    static CProjectResult CannotOpen(const QFile& file);

private:
    // Opens file as accept allows; the report when it did not open.
    static std::optional<CProjectResult> OpenRefusal(QFile& file, CFileOpen::Accept accept);
};
