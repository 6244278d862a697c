#include "UploadCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "KeyExchange.h"
#include "LanguageState.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "TraceText.h"

namespace {

QString OutcomeText(const CUploadLineResult& result)
{
    using Outcome = CUploadLineResult::Outcome;
    switch (result.m_outcome) {
    case Outcome::Acknowledged:
        break;
    case Outcome::WriteFailed:
        return QStringLiteral("write failed");
    case Outcome::NoReply:
        return QStringLiteral("no reply");
    case Outcome::EchoDiffers:
        return QStringLiteral("echo differs (reply %1)").arg(CTraceText::Escaped(result.m_strReply));
    case Outcome::LineEndInCommand:
        return QStringLiteral("not sent: ") + CKeyExchange::LineEndRefusal(result.m_strKeyNo);
    }
    return QStringLiteral("acknowledged");
}

} // namespace

QString CUploadCommand::Name() const
{
    return QStringLiteral("upload");
}

QString CUploadCommand::Summary() const
{
    return QStringLiteral("Upload a project file to the panel in 25 acknowledged lines, as the window's Upload.");
}

QStringList CUploadCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk")};
}

QString CUploadCommand::ProgressLine(const CUploadLineResult& result)
{
    return QStringLiteral("line %1/%2 %3 %4")
        .arg(QString::number(result.m_nLine), QString::number(CUploadPlan::kStepCount),
             CTraceText::Escaped(result.m_strLine), OutcomeText(result));
}

int CUploadCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const std::optional<CProject> project = CCliProjectFile::Load(session, Argument(parser, 0));
    if (!project)
        return kExitUsage;
    const CUploadPlan::Steps steps = CUploadPlan::Build(*project);
    if (const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps)) {
        session.PrintError(CKeyExchange::LineEndRefusal(steps[*nSplit].m_strKeyNo));
        return kExitUsage;
    }
    CSerialPort port;
    session.PreparePort(port);
    if (!port.Open(session.Port()))
        return session.ReportOpenFailed(port.LastError());
    const auto fnProgress = [&session](const CUploadLineResult& result) { session.PrintError(ProgressLine(result)); };
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, project->m_keys, fnProgress);
    port.Close();
    if (port.HeldBack())
        return session.ReportStop(last.m_nLine + 1, CUploadPlan::kStepCount);
    if (last.IsAcknowledged())
        return session.Report(CInterfaceText::UploadSuccess, kExitAnswered);
    session.PrintError(CLanguageState::Current().LoadText(CInterfaceText::UploadError) + QLatin1Char(' ')
                       + ProgressLine(last));
    return kExitNotAnswered;
}
