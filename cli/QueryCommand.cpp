#include "QueryCommand.h"

#include "CliArguments.h"
#include "CliSession.h"
#include "CodePage.h"
#include "ExitStatus.h"
#include "KeyExchange.h"
#include "PanelKeys.h"
#include "SerialPort.h"
#include "VisibleText.h"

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
    };
}

int CQueryCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    if (!parser.isSet(kKey))
        return session.UsageError(QStringLiteral("--key is required"));
    QString strError;
    const std::optional<QByteArray> strKeyNo = CCliArguments::KeyNumber(parser.value(kKey), strError);
    if (!strKeyNo)
        return session.UsageError(strError);
    const bool bTwoCommands = CPanelKeys::HasTwoCommands(*strKeyNo);
    if (parser.isSet(kSecond) && !bTwoCommands)
        return session.UsageError(QStringLiteral("--second applies to keys 20 and 21 only"));

    using Button = CKeyExchange::QueryButton;
    const Button button = !bTwoCommands ? Button::Key : parser.isSet(kSecond) ? Button::Second : Button::First;
    CSerialPort port(session.BeginExchange());
    const CKeyQueryResult result = CKeyExchange::Query(port, session.Port(), *strKeyNo, button);
    if (const std::optional<int> nFailed = session.ReportQueryFailure(port, result))
        return *nFailed;
    session.Print(CVisibleText::Shown(CCodePage::ToUnicode(result.m_strReply)) + QLatin1Char('\n'));
    return kExitAnswered;
}
