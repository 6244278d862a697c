#include "VerifyCommand.h"

#include "CliJson.h"
#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "PanelVerify.h"
#include "SerialPort.h"
#include "VerifyReport.h"

#include <QJsonObject>

#include <algorithm>

namespace {

QString ProgressLine(const CVerifyRow& row)
{
    const CLanguageState& language = CLanguageState::Current();
    return QStringLiteral("command %1/%2 key %3 %4")
        .arg(QString::number(row.m_nPanelNumber), QString::number(CPanelVerify::kQueryCount),
             CVerifyReport::KeyName(row, language), CVerifyReport::StateText(row.m_state, language));
}

// The one shape every command's JSON has ("command", "port", "ok",
// "result"), with the verification's rows.
QJsonObject JsonOf(const CVerifyResult& result, const QString& strPort)
{
    QJsonObject object = CCliJson::Begin(QStringLiteral("verify"), strPort);
    const QJsonObject verified = CVerifyReport::Json(result, strPort);
    for (auto it = verified.constBegin(); it != verified.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const bool bAnyAnswer = std::any_of(result.m_rows.cbegin(), result.m_rows.cend(), [](const CVerifyRow& row) {
        return row.m_state != CVerifyRow::State::NoReply;
    });
    object.insert(QStringLiteral("result"), result.m_bStopped          ? QStringLiteral("stopped")
                                            : result.m_portError.IsError() ? QStringLiteral("failed")
                                            : bAnyAnswer                  ? QStringLiteral("answered")
                                                                          : QStringLiteral("no reply"));
    return object;
}

} // namespace

QString CVerifyCommand::Name() const
{
    return QStringLiteral("verify");
}

QString CVerifyCommand::Summary() const
{
    return QStringLiteral("Read the panel's 23 stored commands back and compare them with a project file's.");
}

QList<QCommandLineOption> CVerifyCommand::Options() const
{
    return {CCliJson::Option()};
}

QStringList CVerifyCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 0)};
}

QStringList CVerifyCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

QStringList CVerifyCommand::Arguments() const
{
    return {QStringLiteral("PROJECT.tvk")};
}

int CVerifyCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    const std::optional<CProject> project = CCliProjectFile::Load(session, Argument(parser, 0));
    if (!project)
        return kExitFileFailed;
    CSerialPort port(session.BeginExchange());
    if (!port.Open(session.Port())) {
        QJsonObject object = CCliJson::Begin(Name(), session.Port());
        object.insert(QStringLiteral("ok"), false);
        object.insert(QStringLiteral("result"), QStringLiteral("port not opened"));
        object.insert(QStringLiteral("reason"), CPortFailureText::Reason(port.LastError()));
        return CCliJson::Write(session, parser, object, session.ReportOpenFailed(port.LastError()));
    }
    const int nExit = VerifyOnOpenPort(session, port, project->m_keys, &parser);
    port.Close();
    return nExit;
}

int CVerifyCommand::VerifyOnOpenPort(CCliSession& session, CSerialPort& port,
                                     const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                     const QCommandLineParser* pJsonParser)
{
    const CLanguageState& language = CLanguageState::Current();
    const CVerifyResult result = CPanelVerify::VerifyAllKeys(
        port, keys, [&session](const CVerifyRow& row) { session.PrintError(ProgressLine(row)); });
    const QString strResult = CVerifyReport::Table(result, keys, language) + CVerifyReport::Summary(result, language);
    if (!pJsonParser) {
        session.Print(strResult + QLatin1Char('\n'));
    } else {
        if (!CCliJson::PrintResult(session, *pJsonParser, strResult))
            return session.OutputFailureStatus();
        const int nWritten = CCliJson::Write(session, *pJsonParser, JsonOf(result, session.Port()), kExitAnswered);
        if (nWritten != kExitAnswered)
            return nWritten;
    }
    session.ReportNotices(port.Notices());
    if (result.m_bStopped && port.StoppedWaiting())
        return session.ReportReplyNotAwaited(int(result.m_rows.size()) + 1, CPanelVerify::kQueryCount);
    if (result.m_bStopped)
        return session.ReportStop(int(result.m_rows.size()) + 1, CPanelVerify::kQueryCount);
    bool bNoReply = false;
    for (const CVerifyRow& row : result.m_rows) {
        if (row.IsMatch())
            continue;
        session.PrintError(CVerifyReport::Difference(row, language));
        bNoReply = bNoReply || row.m_state == CVerifyRow::State::NoReply;
    }
    // A line that failed is why nothing came: told as such, without the
    // checklist for a panel that does not answer.
    if (result.m_portError.IsError())
        session.ReportNoReply(result.m_portError);
    else if (bNoReply)
        session.ReportNoReply();
    return result.AllMatch() ? kExitAnswered : kExitNotAnswered;
}
