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
    if (const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps)) {
        session.PrintError(CKeyExchange::LineEndRefusal(steps[*nSplit].m_strKeyNo));
        return kExitFileFailed;
    }
    CSerialPort port;
    session.PreparePort(port);
    if (!port.Open(session.Port()))
        return session.ReportOpenFailed(port.LastError());
    const auto fnProgress = [&session](const CUploadLineResult& result) {
        session.PrintError(CUploadLineText::ProgressLine(result));
    };
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, project->m_keys, fnProgress);
    if (port.HeldBack()) {
        port.Close();
        return session.ReportStop(last.m_nLine + 1, CUploadPlan::kStepCount);
    }
    if (last.IsAcknowledged()) {
        const int nExit = session.Report(CInterfaceText::UploadSuccess, kExitAnswered);
        if (!parser.isSet(kVerify))
            return nExit;
        const int nVerified = CVerifyCommand::VerifyOnOpenPort(session, port, project->m_keys, nullptr);
        port.Close();
        return nVerified;
    }
    port.Close();
    session.PrintError(CLanguageState::Current().LoadText(CInterfaceText::UploadError) + QLatin1Char(' ')
                       + CUploadLineText::ProgressLine(last));
    if (last.m_outcome == CUploadLineResult::Outcome::NoReply)
        session.ReportNoReply();
    return kExitNotAnswered;
}
