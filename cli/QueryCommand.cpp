/*
 * Asks the panel about one key and leaves the showing of the answer to CQueryOutcome::Show. Run
 * turns down bad arguments and an unusable JSON target before it begins the exchange, so a usage
 * error does not touch the port. The key and the chosen button then go to CKeyExchange::Query, and
 * its result reaches Show with a JSON object that already holds the command's own fields.
 */
#include "QueryCommand.h"

#include "CliArguments.h"
#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "KeyExchange.h"
#include "PanelKeys.h"
#include "QueryOutcome.h"
#include "SerialPort.h"

namespace {

const QString kKey = QStringLiteral("key");
const QString kSecond = QStringLiteral("second");

} // namespace

QString CQueryCommand::Name() const
{
    return QStringLiteral("query");
}

QString CQueryCommand::Summary() const
{
    return QStringLiteral("Ask what the panel holds for a key: the key dialog's Inquire.");
}

QList<QCommandLineOption> CQueryCommand::Options() const
{
    return {
        {kKey, QStringLiteral("The key: 01 to 21, 27 or 28 (required; 27 and 28 ask for the version)."),
         QStringLiteral("NN")},
        {kSecond, QStringLiteral("For keys 20 and 21: ask for the second command instead of the first.")},
        CCliJson::Option(),
    };
}

QStringList CQueryCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

int CQueryCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    if (!parser.isSet(kKey))
        return session.UsageError(QStringLiteral("--key is required"));
    QString strError;
    // An empty result means the key was refused, with the reason in strError.
    const std::optional<QByteArray> strKeyNo = CCliArguments::KeyNumber(parser.value(kKey), strError);
    if (!strKeyNo)
        return session.UsageError(strError);
    const bool bTwoCommands = CPanelKeys::HasTwoCommands(*strKeyNo);
    // Refused, not ignored, so that nobody takes the reply for the only command as a second one.
    if (parser.isSet(kSecond) && !bTwoCommands)
        return session.UsageError(QStringLiteral("--second applies to keys 20 and 21 only"));

    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    using Button = CKeyExchange::QueryButton;
    // Key 05 gives Key; key 20 gives First, or Second with --second.
    const Button button = !bTwoCommands ? Button::Key : parser.isSet(kSecond) ? Button::Second : Button::First;
    // The port must outlive the query, since Show is handed it along with the result.
    CSerialPort port(session.BeginExchange());
    const CKeyQueryResult result = CKeyExchange::Query(port, session.Port(), *strKeyNo, button);
    QJsonObject object = CCliJson::Begin(Name(), session.Port());
    object.insert(QStringLiteral("key"), QString::fromLatin1(*strKeyNo));
    // Written for single-command keys too, where it is false.
    object.insert(QStringLiteral("second"), button == Button::Second);
    return CQueryOutcome::Show(parser, session, port, result, object);
}
