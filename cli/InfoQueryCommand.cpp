/*
 * Sends one of two information queries to the panel, chosen by the value given at construction,
 * and shows the reply. That value picks the name, the summary and the query itself, so one class
 * stands behind both commands. CQueryOutcome::Show() supplies the exit status once the panel has
 * been asked.
 */
#include "InfoQueryCommand.h"

#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "QueryOutcome.h"
#include "SerialPort.h"

QString CInfoQueryCommand::Name() const
{
    return m_what == CKeyExchange::Information::Version ? QStringLiteral("version") : QStringLiteral("params");
}

QString CInfoQueryCommand::Summary() const
{
    return m_what == CKeyExchange::Information::Version ? QStringLiteral("Ask the panel for its model and version.")
                                   : QStringLiteral("Ask the panel for what all keys hold, under its numbers 01 to 23, 27, 28.");
}

QList<QCommandLineOption> CInfoQueryCommand::Options() const
{
    return {CCliJson::Option()};
}

QStringList CInfoQueryCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

int CInfoQueryCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    // A target that fails this check ends the command before an exchange begins or a port object
    // exists.
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    CSerialPort port(session.BeginExchange());
    const CKeyQueryResult result = CKeyExchange::QueryInformation(port, session.Port(), m_what);
    return CQueryOutcome::Show(parser, session, port, result, CCliJson::Begin(Name(), session.Port()));
}
