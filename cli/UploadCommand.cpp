#include "UploadCommand.h"

#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "KeyExchange.h"
#include "LanguageState.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "UploadLineText.h"
#include "VerifyCommand.h"

namespace {
const QString kVerify = QStringLiteral("verify");
}

QString CUploadCommand::Name() const
{
    return QStringLiteral("upload");
}

QString CUploadCommand::Summary() const
{
    return QStringLiteral("Upload a project file to the panel in 25 acknowledged lines, as the window's Upload.");
}

QList<QCommandLineOption> CUploadCommand::Options() const
{
    return {{kVerify, QStringLiteral("After a successful upload, read the 23 commands back and compare them, as "
                                     "'verify' does.")}};
}

QStringList CUploadCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk")};
}

QStringList CUploadCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

int CUploadCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const std::optional<CProject> project = CCliProjectFile::Load(session, Argument(parser, 0));
    if (!project)
        return kExitFileFailed;
    const CUploadPlan::Steps steps = CUploadPlan::Build(*project);
    if (const std::optional<QString> strRefusal = CUploadPlan::LineEndRefusal(steps)) {
        session.PrintError(*strRefusal);
        return kExitFileFailed;
    }
    CSerialPort port(session.BeginExchange());
    // What the port has to tell comes before the line it concerns.
    qsizetype nNoticesShown = 0;
    const auto fnShowNotices = [&] {
        session.ReportNotices(port.Notices().mid(nNoticesShown));
        nNoticesShown = port.Notices().size();
    };
    const auto fnProgress = [&](const CUploadLineResult& result) {
        fnShowNotices();
        session.PrintError(CUploadLineText::ProgressLine(result));
    };
    const CUploadRun run = CPanelUpload::OpenAndUpload(port, session.Port(), project->m_keys, fnProgress);
    if (!run.m_bOpened)
        return session.ReportOpenFailed(run.m_openError);
    fnShowNotices();
    const CUploadLineResult& last = run.m_last;
    if (run.m_bReplyNotAwaited)
        return session.ReportReplyNotAwaited(last.m_nLine + 1, CUploadPlan::kStepCount);
    if (run.m_bStopped)
        return session.ReportStop(last.m_nLine + 1, CUploadPlan::kStepCount);
    if (last.IsAcknowledged()) {
        const int nExit = session.Report(CInterfaceText::UploadSuccess, kExitAnswered);
        if (!parser.isSet(kVerify))
            return nExit;
        if (!port.Open(session.Port()))
            return session.ReportOpenFailed(port.LastError());
        const int nVerified = CVerifyCommand::VerifyOnOpenPort(session, port, project->m_keys, nullptr);
        port.Close();
        return nVerified;
    }
    session.PrintError(CLanguageState::Current().LoadText(CInterfaceText::UploadError) + QLatin1Char(' ')
                       + CUploadLineText::ProgressLine(last));
    if (last.m_outcome == CUploadLineResult::Outcome::NoReply && !last.m_portError.IsError())
        session.ReportNoReply();
    return kExitNotAnswered;
}
