/*
 * Reads the panel's stored commands back, compares them with a project's keys and reports the
 * result as text, JSON and exit status. Run handles the file and the port and leaves the exchange
 * to VerifyOnOpenPort, which the upload command calls as well; in both cases the caller opens and
 * closes the port. The table and the JSON are written first, and notices, stops and differences
 * are told after them.
 */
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

#include <QJsonArray>
#include <QJsonObject>


namespace {

QString ProgressLine(const CVerifyRow& row)
{
    const CLanguageState& language = CLanguageState::Current();
    // One arg call fills all the places at once, so a "%1" inside a key name is not taken for a
    // placeholder, as it could be with chained calls.
    return QStringLiteral("command %1/%2 key %3 %4")
        .arg(QString::number(row.m_nPanelNumber), QString::number(CPanelVerify::kQueryCount),
             CVerifyReport::KeyName(row, language), CVerifyReport::StateText(row.m_state, language));
}

// The JSON every command writes, with the verification's rows; each row's
// reply as every reply is written.
QJsonObject JsonOf(const CCliSession& session, const CVerifyResult& result)
{
    using Result = CCliJson::Result;
    QJsonObject object = CCliJson::Begin(QStringLiteral("verify"), session.Port());
    const QJsonObject verified = CVerifyReport::Json(result, session.Port());
    for (auto it = verified.constBegin(); it != verified.constEnd(); ++it) {
        // The report's own port and ok are left out, so they cannot overwrite what Begin puts into
        // the object; SetResult adds the outcome at the end.
        if (it.key() != QLatin1String("port") && it.key() != QLatin1String("ok"))
            object.insert(it.key(), it.value());
    }
    QJsonArray rows = verified.value(QStringLiteral("rows")).toArray();
    // Rows are paired by position, and the double bound keeps both lookups in range should the
    // lists differ in length. The object taken out is a copy, so it has to be put back with
    // replace.
    for (qsizetype i = 0; i < rows.size() && i < qsizetype(result.m_rows.size()); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const CVerifyRow& verifyRow = result.m_rows.at(size_t(i));
        if (verifyRow.m_state == CVerifyRow::State::NoReply)
            row.insert(QStringLiteral("reply"), QJsonValue());
        else
            row.insert(QStringLiteral("reply"), CCliJson::Reply(verifyRow.m_strReply));
        rows.replace(i, row);
    }
    // This overwrites the rows copied by the first loop, which lack the replies in this form.
    object.insert(QStringLiteral("rows"), rows);
    const CLanguageState& language = CLanguageState::Current();
    const Result outcome = CJsonContract::VerifyResult(result);
    QString strReason = CVerifyReport::Summary(result, language);
    // The order decides which reason wins: a stop first, then a port error, then silence, then the
    // first difference. Testing the port error before NoReply keeps a broken line from being
    // described as a panel that does not answer. If no branch applies, the summary stands.
    if (outcome == Result::Stopped)
        strReason = session.StopText();
    else if (result.m_portError.IsError())
        strReason = CVerifyReport::Summary(result, language);
    else if (outcome == Result::NoReply)
        strReason = session.NoReplyText();
    else if (const std::optional<CVerifyRow> difference = result.FirstDifference())
        strReason = CVerifyReport::Difference(*difference, language);
    CCliJson::SetResult(object, outcome, strReason);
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
        CCliJson::SetResult(object, CCliJson::Result::PortNotOpened, CPortFailureText::Reason(port.LastError()));
        // The arguments are evaluated first, so the failure is reported before the JSON is
        // written, and its status is handed to Write.
        return CCliJson::Write(session, parser, object, session.ReportOpenFailed(port.LastError()));
    }
    const int nExit = VerifyOnOpenPort(session, port, project->m_keys, &parser);
    // VerifyOnOpenPort has several early returns; closing here covers them all.
    port.Close();
    return nExit;
}

int CVerifyCommand::VerifyOnOpenPort(CCliSession& session, CSerialPort& port,
                                     const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                     const QCommandLineParser* pJsonParser)
{
    const CLanguageState& language = CLanguageState::Current();
    const CVerifyResult result = CPanelVerify::VerifyAllKeys(
        port, keys, [&session](const CVerifyRow& row) { session.PrintProgress(ProgressLine(row)); });
    const QString strResult = CVerifyReport::Table(result, keys, language) + CVerifyReport::Summary(result, language);
    if (!pJsonParser) {
        session.Print(strResult + QLatin1Char('\n'));
    } else {
        // If the result cannot be written, the function ends here, and the notices and differences
        // below are not told.
        if (!CCliJson::PrintResult(session, *pJsonParser, strResult))
            return session.OutputFailureStatus();
        // kExitAnswered is passed even when commands differ, so any other value coming back stands
        // for a failed write. The verdict on the panel follows at the end.
        const int nWritten = CCliJson::Write(session, *pJsonParser, JsonOf(session, result), kExitAnswered);
        if (nWritten != kExitAnswered)
            return nWritten;
    }
    session.ReportNotices(port.Notices());
    // This narrower case must come before the plain stop, which would otherwise take it. With 5
    // rows collected, either one names command 6.
    if (result.m_bStopped && port.StoppedWaiting())
        return session.ReportReplyNotAwaited(int(result.m_rows.size()) + 1, CPanelVerify::kQueryCount);
    if (result.m_bStopped)
        return session.ReportStop(int(result.m_rows.size()) + 1, CPanelVerify::kQueryCount);
    // Every mismatch is printed, but silence is only remembered, so the general no-reply message
    // comes at most once, after the loop.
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
