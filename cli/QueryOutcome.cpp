/*
 * Turns a finished query into output and an exit status. Show lets the session judge and report a
 * failure first; DescribeFailure then words the same failure for the JSON, while a reply is
 * printed as text. Both paths end in CCliJson::Write.
 */
#include "QueryOutcome.h"

#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "SerialPort.h"

namespace {

// What the JSON says of a query that failed; the session has said it on
// standard error already.
void DescribeFailure(const CCliSession& session, const CSerialPort& port, const CKeyQueryResult& result,
                     QJsonObject& object)
{
    using Result = CCliJson::Result;
    // The order decides which cause is named when several hold: a port that never opened comes
    // first, and a stop goes before a port error. Silence is what remains.
    if (result.m_outcome == CKeyQueryResult::Outcome::PortNotOpened)
        CCliJson::SetResult(object, Result::PortNotOpened, CPortFailureText::Reason(result.m_portError));
    else if (port.Stopped())
        CCliJson::SetResult(object, Result::Stopped, session.StopText());
    else if (result.m_portError.IsError())
        CCliJson::SetResult(object, Result::Failed, CPortFailureText::Reason(result.m_portError));
    else
        CCliJson::SetResult(object, Result::NoReply, session.NoReplyText());
}

} // namespace

int CQueryOutcome::Show(const QCommandLineParser& parser, CCliSession& session, const CSerialPort& port,
                        const CKeyQueryResult& result, QJsonObject object)
{
    // Empty means the panel answered; a value is the exit status to return.
    const std::optional<int> nFailed = session.ReportQueryFailure(port, result);
    if (nFailed) {
        DescribeFailure(session, port, result, object);
        return CCliJson::Write(session, parser, object, *nFailed);
    }
    CCliJson::SetResult(object, CCliJson::Result::Answered);
    const QJsonObject reply = CCliJson::Reply(result.m_strReceived);
    object.insert(QStringLiteral("reply"), reply);
    // The text is taken from the JSON reply, so both forms show the same string.
    if (!CCliJson::ToStandardOutput(parser))
        session.Print(reply.value(QStringLiteral("text")).toString() + QLatin1Char('\n'));
    return CCliJson::Write(session, parser, object, kExitAnswered);
}
