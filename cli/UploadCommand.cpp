/*
 * Sends a project to the panel from the command line and turns the outcome into messages, a JSON
 * object and an exit status. Run collects the line results through a callback during the exchange,
 * and Report then chooses status, result and reason together, so that the exit code and the JSON
 * agree. A requested verification follows only when both the upload and the JSON step have ended
 * in kExitAnswered.
 */
#include "UploadCommand.h"

#include "CliJson.h"
#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "LanguageState.h"
#include "PanelUpload.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "UploadLineText.h"
#include "VerifyCommand.h"
#include "VisibleText.h"

#include <QJsonArray>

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
                                     "'verify' does.")},
            CCliJson::Option()};
}

QStringList CUploadCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk")};
}

QStringList CUploadCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

QStringList CUploadCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

int CUploadCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    // The verification writes a table and a JSON of its own.
    if (parser.isSet(kVerify) && !CCliJson::Target(parser).isEmpty())
        return session.UsageError(QStringLiteral("--json and --verify write two results; run 'verify --json' after "
                                                 "the upload"));
    // The target is checked before the project is loaded and the port is used, so a refused one
    // costs no upload.
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    const std::optional<CProject> project = CCliProjectFile::Load(session, Argument(parser, 0));
    if (!project)
        return kExitFileFailed;
    // The steps are built here only to learn whether the plan is refused; the upload below is
    // given the keys, not these steps.
    const CUploadPlan::Steps steps = CUploadPlan::Build(*project);
    if (const std::optional<QString> strRefusal = CUploadLineText::PlanRefusal(steps, CLanguageState::Current())) {
        session.PrintError(*strRefusal);
        return kExitFileFailed;
    }
    CSerialPort port(session.BeginExchange());
    // What the port has to tell comes before the line it concerns.
    qsizetype nNoticesShown = 0;
    // The counter marks how many notices have been told already: with 2 shown and 3 now held by
    // the port, mid(2) passes on just the third.
    const auto fnShowNotices = [&] {
        session.ReportNotices(port.Notices().mid(nNoticesShown));
        nNoticesShown = port.Notices().size();
    };
    QJsonArray lines;
    const auto fnProgress = [&](const CUploadLineResult& result) {
        fnShowNotices();
        session.PrintProgress(CUploadLineText::ProgressLine(result, CLanguageState::Current()));
        lines.append(LineObject(result));
    };
    // Each call of fnProgress also appends to lines, so the array is ready for the JSON once this
    // returns, even if the upload ended early.
    const CUploadRun run = CPanelUpload::OpenAndUpload(port, session.Port(), project->m_keys, fnProgress);
    QJsonObject object = CCliJson::Begin(Name(), session.Port());
    const Outcome outcome = Report(session, port, run, fnShowNotices);
    CCliJson::SetResult(object, outcome.m_result, outcome.m_strReason);
    object.insert(QStringLiteral("lines"), lines);
    // What Write returns becomes the command's status; anything but kExitAnswered also skips the
    // verification.
    const int nExit = CCliJson::Write(session, parser, object, outcome.m_nExit);
    if (nExit != kExitAnswered || !parser.isSet(kVerify))
        return nExit;
    // The upload opened the port for itself, so the verification opens it anew. A failure here
    // decides the exit status although the upload succeeded.
    if (!port.Open(session.Port()))
        return session.ReportOpenFailed(port.LastError());
    const int nVerified = CVerifyCommand::VerifyOnOpenPort(session, port, project->m_keys, nullptr);
    port.Close();
    return nVerified;
}

CUploadCommand::Outcome CUploadCommand::Report(CCliSession& session, const CSerialPort& port, const CUploadRun& run,
                                               const std::function<void()>& fnShowNotices)
{
    using Result = CCliJson::Result;
    // The cases go from the outside in: port not opened, exchange broken off, then the last line's
    // own outcome. A stop has to be settled before m_last is judged, or an upload stopped after an
    // acknowledged line would pass for a complete one.
    if (!run.m_bOpened)
        return {session.ReportOpenFailed(run.m_openError), Result::PortNotOpened,
                CPortFailureText::Reason(run.m_openError)};
    fnShowNotices();
    const CUploadLineResult& last = run.m_last;
    if (run.m_bReplyNotAwaited)
        return {session.ReportReplyNotAwaited(last.m_nLine + 1, CUploadPlan::kStepCount), Result::Stopped,
                session.StopText()};
    if (run.m_bStopped)
        return {session.ReportStop(last.m_nLine + 1, CUploadPlan::kStepCount), Result::Stopped, session.StopText()};
    if (last.IsAcknowledged())
        return {session.Report(CInterfaceText::UploadSuccess, kExitAnswered), Result::Answered, {}};
    const QString strFailure = CLanguageState::Current().LoadText(CInterfaceText::UploadError) + QLatin1Char(' ')
        + CUploadLineText::ProgressLine(last, CLanguageState::Current());
    session.PrintError(strFailure);
    // The general no-reply message is left out when the port itself reported an error, since the
    // failure text already stands for that line.
    if (last.m_outcome == CUploadLineResult::Outcome::NoReply && !last.m_portError.IsError())
        session.ReportNoReply();
    else if (last.m_outcome == CUploadLineResult::Outcome::EchoDiffers)
        session.PrintError(session.ExchangeSeen());
    return {kExitNotAnswered, CJsonContract::LineResult(last), strFailure};
}

QJsonObject CUploadCommand::LineObject(const CUploadLineResult& line)
{
    QJsonObject object{
        {QStringLiteral("line"), line.m_nLine},
        {QStringLiteral("sent"), CVisibleText::ShownGbk(line.m_strLine)},
        {QStringLiteral("result"), CJsonContract::Word(CJsonContract::LineResult(line))},
    };
    // Without a reply the key is left out altogether, whereas the verification's rows carry a
    // null.
    if (!line.m_strReply.isEmpty())
        object.insert(QStringLiteral("reply"), CCliJson::Reply(line.m_strReply));
    return object;
}
