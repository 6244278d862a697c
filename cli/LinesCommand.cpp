/*
 * Prints the upload plan of a project file and then reports whether an upload would refuse it.
 * Run() loads the project, builds the steps, formats them into one string and prints it before
 * testing for a refusal, so the listing appears even when the command then fails.
 */
#include "LinesCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "LanguageState.h"
#include "PanelProtocol.h"
#include "TraceText.h"
#include "UploadLineText.h"
#include "UploadPlan.h"

namespace {
constexpr int kNumberWidth = 2;
const QString kSplitMark = QStringLiteral("  <- split by ';': upload refuses this file");
}

QString CLinesCommand::Name() const
{
    return QStringLiteral("lines");
}

QString CLinesCommand::Summary() const
{
    return QStringLiteral("List the 25 numbered lines an upload of a project file sends, in order.");
}

QStringList CLinesCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk")};
}

QStringList CLinesCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

int CLinesCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const std::optional<CProject> project = CCliProjectFile::Load(session, Argument(parser, 0));
    if (!project)
        return kExitFileFailed;
    const CUploadPlan::Steps steps = CUploadPlan::Build(*project);
    QString strLines;
    // Steps are numbered from 1 and padded to two columns, so the first shows as " 1" and the
    // tenth as "10".
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        strLines += QString::number(i + 1).rightJustified(kNumberWidth) + QLatin1Char(' ')
            + CTraceText::Escaped(steps[i].m_strLine);
        // The test takes the raw line, not the escaped text that is shown.
        if (CPanelProtocol::SplitsLine(steps[i].m_strLine))
            strLines += kSplitMark;
        strLines += QLatin1Char('\n');
    }
    session.Print(strLines);
    // The listing is for checking before an upload, which refuses the file.
    if (const std::optional<QString> strRefusal = CUploadLineText::PlanRefusal(steps, CLanguageState::Current())) {
        session.PrintError(*strRefusal);
        return kExitFileFailed;
    }
    return kExitAnswered;
}
