#include "ExportCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "ProjectFile.h"
#include "ProjectText.h"

#include <QBuffer>

namespace {

// Whether importing the text will write the very bytes of the file. A file
// with longer length prefixes than needed, wide strings or bytes after the
// last record reads the same but is written in the usual form.
bool WritesBackTheSame(const QByteArray& read, const CProject& project)
{
    QBuffer written;
    return written.open(QIODevice::WriteOnly) && CProjectFile::Write(written, project).Succeeded()
        && written.data() == read;
}

} // namespace

QString CExportCommand::Name() const
{
    return QStringLiteral("export");
}

QString CExportCommand::Summary() const
{
    return QStringLiteral("Write a project file (- for standard input) as text to standard output.");
}

QStringList CExportCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk")};
}

QStringList CExportCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

int CExportCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strPath = Argument(parser, 0);
    QByteArray read;
    const std::optional<CProject> project = CCliProjectFile::Load(session, strPath, read);
    if (!project)
        return kExitFileFailed;
    if (!session.PrintBytes(CProjectText::Export(*project))) {
        session.PrintError(session.OutputFailure());
        return session.OutputFailureStatus();
    }
    if (!WritesBackTheSame(read, *project)) {
        session.PrintError(QStringLiteral("Note: this file holds the same project in an unusual form; "
                                          "importing the text writes it in the usual one."));
    }
    return kExitAnswered;
}
