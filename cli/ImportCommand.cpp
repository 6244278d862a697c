/*
 * Reads a project's text form, parses it and saves it as a project file. Run() checks the -o
 * target before it touches the source, so an unusable target is reported without reading standard
 * input, and it saves only after the text has become a project. Inputs() and Outputs() name the
 * same paths that Run() uses.
 */
#include "ImportCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
#include "CliStreams.h"
#include "ExitStatus.h"

namespace {
const QString kOutput = QStringLiteral("output");
}

QString CImportCommand::Name() const
{
    return QStringLiteral("import");
}

QString CImportCommand::Summary() const
{
    return QStringLiteral("Make a project file from its text form (TEXT '-' reads standard input).");
}

QList<QCommandLineOption> CImportCommand::Options() const
{
    return {
        {{QStringLiteral("o"), kOutput}, QStringLiteral("The project file to write (required; - for standard output)."),
         QStringLiteral("FILE.tvk")},
    };
}

QStringList CImportCommand::Arguments() const
{
    return {QStringLiteral("TEXT")};
}

QStringList CImportCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

QStringList CImportCommand::Outputs(const QCommandLineParser& parser) const
{
    return {parser.value(kOutput)};
}

int CImportCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strOutput = parser.value(kOutput);
    // The parser has no notion of a required option; value() gives an empty string when -o is
    // absent.
    if (strOutput.isEmpty())
        return session.UsageError(QStringLiteral("-o FILE.tvk is required"));
    const QString strRefusal = CCliStreams::BinaryOnTerminal(strOutput, QStringLiteral("a project file"),
                                                              QStringLiteral("give -o FILE.tvk or send it to a pipe"));
    if (!strRefusal.isEmpty())
        return session.UsageError(strRefusal);
    const QString strSource = Argument(parser, 0);
    const std::optional<QByteArray> text = CCliProjectFile::ReadText(session, strSource);
    if (!text)
        return kExitFileFailed;
    const std::optional<CProject> project = CCliProjectFile::Import(session, *text, strSource);
    // The || keeps Save() from running without a project. A failed output has a status of its own;
    // other failures here return kExitFileFailed.
    if (!project || !CCliProjectFile::Save(session, strOutput, *project))
        return session.OutputFailed() ? session.OutputFailureStatus() : kExitFileFailed;
    return kExitAnswered;
}
