/*
 * Reads the panel's stored commands over the serial port and saves them as a project file, but
 * only when the whole set was read. Run first settles what can fail without the panel: the output
 * name, the JSON target and the --into project. Then it opens the port, reads all keys, closes the
 * port and judges the result in the order stopped, not read whole, saved. From the open onwards
 * each outcome is put into one JSON object and ends in CCliJson::Write, whose return value is the
 * exit status; the earlier refusals return without any JSON.
 */
#include "PullCommand.h"

#include "CliJson.h"
#include "CliProjectFile.h"
#include "CliSession.h"
#include "CliStreams.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "LanguageState.h"
#include "PanelVerify.h"
#include "PortFailureText.h"
#include "SaveFailureText.h"
#include "SerialPort.h"
#include "VerifyReport.h"
#include "VisibleText.h"

#include <QJsonObject>

namespace {

// Options, Inputs, Outputs and Run look the options up by these same names, so a rename here
// reaches them all.
const QString kOutput = QStringLiteral("output");
const QString kInto = QStringLiteral("into");

QString ProgressLine(const CVerifyRow& row)
{
    const CLanguageState& language = CLanguageState::Current();
    // A row that was read shows the command itself; otherwise the state says why there is none.
    const QString strState =
        row.IsRead() ? CVerifyReport::CommandText(row.m_strPanel) : CVerifyReport::StateText(row.m_state, language);
    // The numbers are made strings first because the arg call that fills several markers at once
    // takes strings only. Filling them at once keeps a percent sign in the panel's text from being
    // taken for a marker.
    return QStringLiteral("command %1/%2 key %3 %4")
        .arg(QString::number(row.m_nPanelNumber), QString::number(CPanelVerify::kQueryCount),
             CVerifyReport::KeyName(row, language), strState);
}

// Which commands were not read whole and why: a project with any of them
// would upload something the panel does not hold.
void ReportNotReadWhole(CCliSession& session, const CVerifyResult& result)
{
    const CLanguageState& language = CLanguageState::Current();
    bool bNoReply = false;
    for (const CVerifyRow& row : result.m_rows) {
        // An unreadable reply did arrive, so its own difference text is shown; the other rows not
        // read have only a state to report.
        if (row.m_state == CVerifyRow::State::Unreadable)
            session.PrintError(CVerifyReport::Difference(row, language));
        else if (!row.IsRead())
            session.PrintError(QStringLiteral("key %1: %2").arg(CVerifyReport::KeyName(row, language),
                                                                CVerifyReport::StateText(row.m_state, language)));
        bNoReply = bNoReply || row.m_state == CVerifyRow::State::NoReply;
    }
    // Rows exist only for commands that were asked, so a run cut short after five rows reports 5
    // of the full count.
    if (!result.IsComplete())
        session.PrintError(QStringLiteral("%1 of %2 commands were asked.")
                               .arg(result.m_rows.size())
                               .arg(CPanelVerify::kQueryCount));
    // A port error explains the silence better than the silence itself, so it goes first and the
    // two are not both reported.
    if (result.m_portError.IsError())
        session.ReportNoReply(result.m_portError);
    else if (bNoReply)
        session.ReportNoReply();
    session.PrintError(QStringLiteral("Not every command was read whole; nothing was written."));
}

// The JSON's reason: the closed connection, the first reply not read whole,
// or the panel's silence.
QString NotReadWholeReason(const CCliSession& session, const CVerifyResult& result)
{
    const CLanguageState& language = CLanguageState::Current();
    if (result.m_portError.IsError())
        return CVerifyReport::Summary(result, language);
    // The JSON has room for one reason, so the first unreadable row stands for the rest;
    // ReportNotReadWhole prints them all.
    for (const CVerifyRow& row : result.m_rows) {
        if (row.m_state == CVerifyRow::State::Unreadable)
            return CVerifyReport::Difference(row, language);
    }
    return session.NoReplyText();
}

} // namespace

QString CPullCommand::Name() const
{
    return QStringLiteral("pull");
}

QString CPullCommand::Summary() const
{
    return QStringLiteral("Read the panel's 23 stored commands into a project file.");
}

QList<QCommandLineOption> CPullCommand::Options() const
{
    return {
        {{QStringLiteral("o"), kOutput}, QStringLiteral("The project file to write (required)."),
         QStringLiteral("FILE.tvk")},
        {kInto,
         QStringLiteral("Start from this project: keep its labels, groups, baud rates and font, take only the "
                        "panel's commands."),
         QStringLiteral("PROJECT.tvk")},
        CCliJson::Option(),
    };
}

QStringList CPullCommand::Inputs(const QCommandLineParser& parser) const
{
    // Without --into the list must be empty; a list holding an empty string would name a file that
    // was not given.
    return parser.isSet(kInto) ? QStringList{parser.value(kInto)} : QStringList();
}

QStringList CPullCommand::Outputs(const QCommandLineParser& parser) const
{
    return QStringList{parser.value(kOutput)} + CCliJson::Outputs(parser);
}

int CPullCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strOutput = parser.value(kOutput);
    if (strOutput.isEmpty())
        return session.UsageError(QStringLiteral("-o FILE.tvk is required"));
    const QString strRefusal = CCliStreams::BinaryOnTerminal(strOutput, QStringLiteral("a project file"),
                                                              QStringLiteral("give -o FILE.tvk or send it to a pipe"));
    if (!strRefusal.isEmpty())
        return session.UsageError(strRefusal);
    // Project bytes and JSON mixed in one stream could be read back as neither.
    if (CCliStreams::IsStandard(strOutput) && CCliJson::ToStandardOutput(parser))
        return session.UsageError(QStringLiteral("-o - and --json - cannot both take standard output"));
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    // Tried before the exchange, so a bad path is found before the user waits for the whole panel
    // to be read. Standard output has no path to test.
    if (!CCliStreams::IsStandard(strOutput)) {
        const CFileSave::Result target = CFileSave::CheckTarget(strOutput);
        if (!target.Succeeded()) {
            session.PrintError(CSaveFailureText::Message(target, QStringLiteral("the project"), strOutput));
            return kExitFileFailed;
        }
    }
    // Stays empty without --into, which later means that the project is built from the panel's
    // answers alone. Loading it here keeps an unreadable project from costing an exchange.
    std::optional<CProject> into;
    if (parser.isSet(kInto)) {
        into = CCliProjectFile::Load(session, parser.value(kInto));
        if (!into)
            return kExitFileFailed;
    }
    QJsonObject object = CCliJson::Begin(Name(), session.Port());
    CSerialPort port(session.BeginExchange());
    // The port's error goes to both reports: its reason into the JSON, and through
    // ReportOpenFailed to the exit status.
    if (!port.Open(session.Port())) {
        CCliJson::SetResult(object, CCliJson::Result::PortNotOpened, CPortFailureText::Reason(port.LastError()));
        return CCliJson::Write(session, parser, object, session.ReportOpenFailed(port.LastError()));
    }
    const CVerifyResult result = CPanelVerify::ReadAllKeys(
        port, [&session](const CVerifyRow& row) { session.PrintProgress(ProgressLine(row)); });
    // Closed before the reports and the save, so the device is not held meanwhile. The port object
    // must live on, since its notices and StoppedWaiting are read below.
    port.Close();
    session.ReportNotices(port.Notices());
    object.insert(QStringLiteral("asked"), int(result.m_rows.size()));
    // Tested before IsReadWhole: a stopped run may lack rows too and would otherwise be reported
    // as a panel that did not answer.
    if (result.m_bStopped) {
        CCliJson::SetResult(object, CCliJson::Result::Stopped, session.StopText());
        // The stop fell on the command after the last row: with 7 rows recorded it is command 8.
        const int nLine = int(result.m_rows.size()) + 1;
        const int nExit = port.StoppedWaiting() ? session.ReportReplyNotAwaited(nLine, CPanelVerify::kQueryCount)
                                                : session.ReportStop(nLine, CPanelVerify::kQueryCount);
        return CCliJson::Write(session, parser, object, nExit);
    }
    const CLanguageState& language = CLanguageState::Current();
    // This gate keeps the promise that a partial read writes nothing; ReadProject and Save must
    // stay below it.
    if (!result.IsReadWhole()) {
        ReportNotReadWhole(session, result);
        CCliJson::SetResult(object, CJsonContract::VerifyResult(result),
                            NotReadWholeReason(session, result) + QStringLiteral(" Nothing was written."));
        return CCliJson::Write(session, parser, object, kExitNotAnswered);
    }
    CProject project = CPanelVerify::ReadProject(result);
    // The loaded project replaces the fresh one whole, and then only m_keys takes the panel's
    // commands, so its other settings survive.
    if (into) {
        project = *into;
        project.m_keys = CPanelVerify::WithPanelCommands(project.m_keys, result);
    }
    // The panel was read but the file was not written, so the status is that of a file failure and
    // not of a missing answer.
    if (!CCliProjectFile::Save(session, strOutput, project)) {
        CCliJson::SetResult(object, CCliJson::Result::Failed, QStringLiteral("the project file was not written"));
        return CCliJson::Write(session, parser, object, kExitFileFailed);
    }
    session.PrintProgress(language.LoadText(CInterfaceText::VerifyNotReported));
    CCliJson::SetResult(object, CCliJson::Result::Answered);
    object.insert(QStringLiteral("output"), CVisibleText::OneLine(strOutput));
    return CCliJson::Write(session, parser, object, kExitAnswered);
}
