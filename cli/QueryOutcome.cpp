#include "QueryOutcome.h"

#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "SerialPort.h"

namespace {

const QString kResult = QStringLiteral("result");

// What the JSON says of a query that failed; the session has said it on
// standard error already.
void DescribeFailure(const CSerialPort& port, const CKeyQueryResult& result, QJsonObject& object)
{
    if (result.m_outcome == CKeyQueryResult::Outcome::PortNotOpened)
        object.insert(kResult, QStringLiteral("port not opened"));
    else if (port.Stopped())
        object.insert(kResult, QStringLiteral("stopped"));
    else
        object.insert(kResult, QStringLiteral("no reply"));
    if (result.m_portError.IsError())
        object.insert(QStringLiteral("reason"), CPortFailureText::Reason(result.m_portError));
}

} // namespace

int CQueryOutcome::Show(const QCommandLineParser& parser, CCliSession& session, const CSerialPort& port,
                        const CKeyQueryResult& result, bool bEndDropped, QJsonObject object)
{
    const std::optional<int> nFailed = session.ReportQueryFailure(port, result);
    object.insert(QStringLiteral("ok"), !nFailed);
    if (nFailed) {
        DescribeFailure(port, result, object);
        return CCliJson::Write(session, parser, object, *nFailed);
    }
    object.insert(kResult, QStringLiteral("answered"));
    const QJsonObject reply = CCliJson::Reply(result.m_strReply, bEndDropped);
    object.insert(QStringLiteral("reply"), reply);
    if (!CCliJson::ToStandardOutput(parser))
        session.Print(reply.value(QStringLiteral("text")).toString() + QLatin1Char('\n'));
    return CCliJson::Write(session, parser, object, kExitAnswered);
}
