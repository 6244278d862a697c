#include "InfoQueryCommand.h"

#include "CliSession.h"
#include "CodePage.h"
#include "ExitStatus.h"
#include "SerialPort.h"
#include "VisibleText.h"

QString CInfoQueryCommand::Name() const
{
    return m_what == CKeyExchange::Information::Version ? QStringLiteral("version") : QStringLiteral("params");
}

QString CInfoQueryCommand::Summary() const
{
    return m_what == CKeyExchange::Information::Version ? QStringLiteral("Ask the panel for its model and version.")
                                   : QStringLiteral("Ask the panel for what all keys hold, under its numbers 01 to 23, 27, 28.");
}

int CInfoQueryCommand::Run(const QCommandLineParser&, CCliSession& session)
{
    CSerialPort port(session.BeginExchange());
    const CKeyQueryResult result = CKeyExchange::QueryInformation(port, session.Port(), m_what);
    if (const std::optional<int> nFailed = session.ReportQueryFailure(port, result))
        return *nFailed;
    // The reply is shown, not obeyed: a control byte becomes \\xHH.
    QString strText = CVisibleText::Shown(CCodePage::ToUnicode(result.m_strReply));
    if (!strText.endsWith(QLatin1Char('\n')))
        strText += QLatin1Char('\n');
    session.Print(strText);
    return kExitAnswered;
}
