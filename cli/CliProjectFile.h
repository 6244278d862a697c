#pragma once

#include "Project.h"

#include <QByteArray>
#include <QString>

#include <optional>

class CCliSession;

// The files delva-cli's file commands read and write: project files (.tvk)
// and their text form. Every failure is reported on standard error, in the
// words the window uses for it where it has any.
class CCliProjectFile
{
public:
    // Standing for standard input where a text file is named.
    static constexpr char kStandardInput[] = "-";

    static std::optional<CProject> Load(CCliSession& session, const QString& strPath);
    // "-" reads standard input.
    // As Load, reading the file only once (it may be a pipe) and handing
    // back its bytes as well.
    static std::optional<CProject> Load(CCliSession& session, const QString& strPath, QByteArray& bytes);
    // Replaces the file only once it is complete; "-" writes the project to
    // standard output (the caller refuses a terminal).
    static bool Save(CCliSession& session, const QString& strPath, const CProject& project);
    // The whole of a text file, or of standard input for "-".
    static std::optional<QByteArray> ReadText(CCliSession& session, const QString& strPath);
    // At most nMost bytes of it.
    static std::optional<QByteArray> ReadText(CCliSession& session, const QString& strPath, qint64 nMost);
    // The project a text holds; strSource names the text in a report.
    static std::optional<CProject> Import(CCliSession& session, const QByteArray& text, const QString& strSource);

private:
    static bool WriteToStandardOutput(CCliSession& session, const CProject& project);
};
