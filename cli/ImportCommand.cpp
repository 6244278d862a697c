#include "ImportCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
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
        {{QStringLiteral("o"), kOutput}, QStringLiteral("The project file to write (required)."),
         QStringLiteral("FILE.tvk")},
    };
}

QStringList CImportCommand::Arguments() const
{
    return {QStringLiteral("TEXT")};
}

int CImportCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    if (!parser.isSet(kOutput) || parser.value(kOutput).isEmpty())
        return session.UsageError(QStringLiteral("-o FILE.tvk is required"));
    const QString strSource = Argument(parser, 0);
    const std::optional<QByteArray> text = CCliProjectFile::ReadText(session, strSource);
    if (!text)
        return kExitUsage;
    const std::optional<CProject> project = CCliProjectFile::Import(session, *text, strSource);
    if (!project || !CCliProjectFile::Save(session, parser.value(kOutput), *project))
        return kExitUsage;
    return kExitAnswered;
}
