/*
 * Builds one key record from the command line, sends it through the session's port and reports the
 * outcome as text, JSON and exit status. Run starts from the key's default record, and the group,
 * baud and command steps each overwrite their part or refuse with an error text, so no port object
 * exists until every option has passed. Send then makes the exchange and gives the result to
 * Report, whose single outcome supplies both the JSON result and the exit status.
 */
#include "SendCommand.h"

#include "CliArguments.h"
#include "CliJson.h"
#include "CliSession.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "PortNoticeText.h"
#include "ExitStatus.h"
#include "KeyExchange.h"
#include "PanelKeys.h"
#include "SerialPort.h"

namespace {

const QString kKey = QStringLiteral("key");
const QString kGroup = QStringLiteral("group");
const QString kBaud = QStringLiteral("baud");
const QString kCommand = QStringLiteral("command");
const QString kCommand2 = QStringLiteral("command2");

// The highest index --baud takes, since indexes count from 1. Options spells the rates out by hand
// in its help text, so a change of the table has to be made there too.
constexpr int kBaudRateCount = int(CPanelKeys::kBaudRates.size());
// The group the dialog stores for the keys that have no group list.
constexpr qint32 kNoGroup = 0;

// Searches the default records one by one and returns a copy the caller may change. A number that
// is not among them gives a blank record and no error, so the number has to be checked beforehand.
CKeyRecord DefaultRecord(const QByteArray& strKeyNo)
{
    for (const CKeyRecord& key : CPanelKeys::DefaultRecords()) {
        if (key.m_strKeyNo == strKeyNo)
            return key;
    }
    return {};
}

} // namespace

QString CSendCommand::Name() const
{
    return QStringLiteral("send");
}

QString CSendCommand::Summary() const
{
    return QStringLiteral("Send a key's command and check the panel's echo, as the key dialog's Send.");
}

QList<QCommandLineOption> CSendCommand::Options() const
{
    return {
        {kKey,
         QStringLiteral("The key: 01 to 21, 27 or 28 (required). Keys 20 and 21 send two commands, which the panel "
                        "stores under 20 and 21, and 22 and 23."),
         QStringLiteral("NN")},
        {kGroup, QStringLiteral("Group 1 to 5 of keys 01 to 18, or area 1 to 3 of key 28 (default 1)."),
         QStringLiteral("G")},
        {kBaud, QStringLiteral("Rate of keys 27 and 28: 1=4800 2=9600 3=19200 4=38400 5=57600 6=65500 (default 2)."),
         QStringLiteral("I")},
        {kCommand,
         QStringLiteral("The command text, at most 16 bytes in GBK (required, '' for none; not for 27 and 28)."),
         QStringLiteral("TEXT")},
        {kCommand2, QStringLiteral("The second command text of keys 20 and 21 (required for them; '' for none)."),
         QStringLiteral("TEXT")},
        CCliJson::Option(),
    };
}

// A refused option ends as a usage error with the text the failing step left in strError.
int CSendCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    QString strError;
    std::optional<CKeyRecord> key = RecordFromOptions(parser, strError);
    if (!key)
        return session.UsageError(strError);
    return Send(parser, session, *key);
}

QStringList CSendCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

std::optional<CKeyRecord> CSendCommand::RecordFromOptions(const QCommandLineParser& parser, QString& strError)
{
    if (!parser.isSet(kKey)) {
        strError = QStringLiteral("--key is required");
        return std::nullopt;
    }
    const std::optional<QByteArray> strKeyNo = CCliArguments::KeyNumber(parser.value(kKey), strError);
    if (!strKeyNo)
        return std::nullopt;
    // From here on the checks ask the record's own key number, not the option's text, so this has
    // to come before the Take steps.
    CKeyRecord key = DefaultRecord(*strKeyNo);
    // The chain stops at the first step that refuses, so strError holds that step's text and no
    // later one replaces it.
    if (!TakeGroup(parser, key, strError) || !TakeBaudIndex(parser, key, strError)
        || !TakeCommands(parser, key, strError))
        return std::nullopt;
    return key;
}

// Only the ordinary keys and key 28 have a group list; the other keys store
// no group, but the two-command keys keep theirs.
bool CSendCommand::TakeGroup(const QCommandLineParser& parser, CKeyRecord& key, QString& strError)
{
    const bool bArea = CPanelKeys::SetsOneAreaRate(key.m_strKeyNo);
    if (!CPanelKeys::HasGroupList(key.m_strKeyNo)) {
        // A two-command key passes through with the group of its default record; the others are
        // set to kNoGroup.
        if (!CPanelKeys::HasTwoCommands(key.m_strKeyNo))
            key.m_nGroup = kNoGroup;
        // Giving --group here is refused rather than ignored. The record may already have been
        // changed, but the caller drops it on false.
        if (parser.isSet(kGroup))
            strError = QStringLiteral("--group applies to keys 01 to 18 and 28 only");
        return !parser.isSet(kGroup);
    }
    if (!parser.isSet(kGroup)) {
        // Without the option the group is 1, whatever the default record held.
        key.m_nGroup = 1;
        return true;
    }
    // Key 28 counts areas, the ordinary keys groups. Going by the help text, --group 4 is accepted
    // for key 05 and refused for key 28.
    const int nLast = bArea ? CPanelKeys::kAreaCount : CPanelKeys::kGroupCount;
    const std::optional<int> nGroup = CCliArguments::Integer(kGroup, parser.value(kGroup), 1, nLast, strError);
    if (nGroup)
        key.m_nGroup = *nGroup;
    return nGroup.has_value();
}

bool CSendCommand::TakeBaudIndex(const QCommandLineParser& parser, CKeyRecord& key, QString& strError)
{
    // Without the option the index of the default record stands.
    if (!parser.isSet(kBaud))
        return true;
    if (!CPanelKeys::SetsRate(key.m_strKeyNo)) {
        strError = QStringLiteral("--baud applies to keys 27 and 28 only");
        return false;
    }
    // The index is stored, not the rate: --baud 3 stores 3, which the help text lists as 19200.
    const std::optional<int> nBaudIndex = CCliArguments::Integer(kBaud, parser.value(kBaud), 1, kBaudRateCount,
                                                                 strError);
    if (nBaudIndex)
        key.m_nBaudIndex = *nBaudIndex;
    return nBaudIndex.has_value();
}

// Options that do not fit the key are refused first, then missing ones, and only then are the
// texts converted. What counts is whether an option was given, not whether it has text, so
// --command '' passes as a deliberate empty command.
bool CSendCommand::TakeCommands(const QCommandLineParser& parser, CKeyRecord& key, QString& strError)
{
    if (parser.isSet(kCommand) && CPanelKeys::SetsRate(key.m_strKeyNo)) {
        strError = QStringLiteral("keys 27 and 28 send a rate, not a command");
        return false;
    }
    if (parser.isSet(kCommand2) && !CPanelKeys::HasTwoCommands(key.m_strKeyNo)) {
        strError = QStringLiteral("--command2 applies to keys 20 and 21 only");
        return false;
    }
    // Send writes the key's line whatever it holds, so a forgotten command
    // would blank what the panel holds for the key.
    if (!parser.isSet(kCommand) && !CPanelKeys::SetsRate(key.m_strKeyNo)) {
        strError = QStringLiteral("key %1 needs --command (--command '' sends an empty command on purpose)")
                       .arg(QString::fromLatin1(key.m_strKeyNo));
        return false;
    }
    // Send writes both of the key's lines, so a forgotten second command
    // would blank what the panel holds there.
    if (!parser.isSet(kCommand2) && CPanelKeys::HasTwoCommands(key.m_strKeyNo)) {
        strError = QStringLiteral("key %1 sends two commands: give --command2 too (--command2 '' sends an empty "
                                  "second command on purpose)")
                       .arg(QString::fromLatin1(key.m_strKeyNo));
        return false;
    }
    // Keys 27 and 28 get this far without either option. The parser then returns an empty string
    // for each, which takes the same conversion as a given text.
    const std::optional<QByteArray> strCommand = CCliArguments::CommandText(kCommand, parser.value(kCommand), strError);
    // The second text is converted only if the first was accepted, so strError keeps the first
    // one's message and a single test below covers both.
    const std::optional<QByteArray> strCommand2 =
        strCommand ? CCliArguments::CommandText(kCommand2, parser.value(kCommand2), strError) : std::nullopt;
    if (!strCommand2)
        return false;
    // Both commands are replaced together, and only once both are valid.
    key.m_strCommand = *strCommand;
    key.m_strCommand2 = *strCommand2;
    return true;
}

int CSendCommand::Send(const QCommandLineParser& parser, CCliSession& session, const CKeyRecord& key)
{
    // The JSON target is checked before the exchange, so an unusable one is found while the panel
    // still holds its old command.
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    CSerialPort port(session.BeginExchange());
    const CKeySendResult result = CKeyExchange::Send(port, session.Port(), key);
    QJsonObject object = CCliJson::Begin(Name(), session.Port());
    object.insert(QStringLiteral("key"), QString::fromLatin1(key.m_strKeyNo));
    // With no reply recorded the object has no "reply" entry at all, which differs from an empty
    // reply.
    if (const std::optional<QByteArray> strReply = session.LastReply())
        object.insert(QStringLiteral("reply"), CCliJson::Reply(*strReply));
    const Outcome outcome = Report(session, port, result);
    CCliJson::SetResult(object, outcome.m_result, outcome.m_strReason);
    // The JSON is written for failed sends too, and the command's exit status is what Write
    // returns for the outcome's status.
    return CCliJson::Write(session, parser, object, outcome.m_nExit);
}

CSendCommand::Outcome CSendCommand::Report(CCliSession& session, const CSerialPort& port,
                                           const CKeySendResult& result)
{
    using Result = CCliJson::Result;
    session.ReportNotices(port.Notices());
    // A stop is tested before the outcome, so an interrupted send is not reported as a silent
    // panel or a differing echo.
    if (port.Stopped()) {
        // The number of lines the send consists of: 2 for key 20, 1 for key 05.
        const int nLines = CPanelKeys::HasTwoCommands(result.m_key.m_strKeyNo) ? 2 : 1;
        return {session.ReportStopOf(port, nLines), Result::Stopped, session.StopText()};
    }
    // A failed write has said so in its notice, and why the line failed.
    if (!result.m_outcome) {
        // Without a port error the notices printed above have already told the story, so nothing
        // more is printed and their texts, joined by spaces, become the JSON's reason.
        if (result.m_portError.IsError())
            session.ReportNoReply(result.m_portError);
        const QString strReason = result.m_portError.IsError() ? CPortFailureText::Reason(result.m_portError)
                                                               : CPortNoticeText::Texts(port.Notices(), CLanguageState::Current())
                                                                     .join(QLatin1Char(' '));
        return {kExitNotAnswered, Result::Failed, strReason};
    }
    const QString strFailed = CLanguageState::Current().LoadText(*result.m_outcome);
    switch (*result.m_outcome) {
    case CInterfaceText::SendSuccessed:
        return {session.Report(*result.m_outcome, kExitAnswered), Result::Answered, {}};
    case CInterfaceText::OpenComFailed:
        return {session.ReportOpenFailed(result.m_portError), Result::PortNotOpened,
                CPortFailureText::Reason(result.m_portError)};
    case CInterfaceText::DataReceiveFailed:
        session.ReportFailed(*result.m_outcome, result.m_portError);
        // Both cases exit with the same status; only the JSON tells a port error (Failed) from
        // plain silence (NoReply).
        if (result.m_portError.IsError())
            return {kExitNotAnswered, Result::Failed, CPortFailureText::Reason(result.m_portError)};
        return {kExitNotAnswered, Result::NoReply, session.NoReplyText()};
    default:
        if (result.m_portError.IsError()) {
            session.ReportFailed(*result.m_outcome, result.m_portError);
            return {kExitNotAnswered, Result::Failed, CPortFailureText::Reason(result.m_portError)};
        }
        // Send Error!: the echo differs, or nothing came back for one line
        // of two.
        session.PrintError(strFailed);
        session.PrintError(session.ExchangeSeen());
        // No recorded reply means NoReply; any other mismatch that reaches this point is Differs,
        // with the exchange seen added to its reason.
        if (!session.LastReply()) {
            session.ReportNoReply();
            return {kExitNotAnswered, Result::NoReply, session.NoReplyText()};
        }
        return {kExitNotAnswered, Result::Differs, strFailed + QLatin1Char(' ') + session.ExchangeSeen()};
    }
}
