#include "QueryOutcome.h"

#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "SerialPort.h"

namespace {

const QString kResult = QStringLiteral("result");

int Failed(CCliSession& session, const CSerialPort& port, const CKeyQueryResult& result, QJsonObject& object)
{
    if (result.m_outcome == CKeyQueryResult::Outcome::PortNotOpened) {
        object.insert(kResult, QStringLiteral("port not opened"));
        object.insert(QStringLiteral("reason"), CPortFailureText::Reason(result.m_portError));
        return session.ReportOpenFailed(result.m_portError);
    }
    if (port.HeldBack()) {
        object.insert(kResult, QStringLiteral("stopped"));
        return session.ReportStopByLinesWritten(1);
    }
    object.insert(kResult, QStringLiteral("no reply"));
    return session.Report(CInterfaceText::InquireFailed, kExitNotAnswered);
}

} // namespace

int CQueryOutcome::Show(const QCommandLineParser& parser, CCliSession& session, const CSerialPort& port,
                        const CKeyQueryResult& result, bool bEndDropped, QJsonObject object)
{
    const bool bAnswered = result.m_outcome == CKeyQueryResult::Outcome::Answered;
    object.insert(QStringLiteral("ok"), bAnswered);
    if (!bAnswered) {
        const int nExit = Failed(session, port, result, object);
        return CCliJson::Write(session, parser, object, nExit);
    }
    object.insert(kResult, QStringLiteral("answered"));
    const QJsonObject reply = CCliJson::Reply(result.m_strReply, bEndDropped);
    object.insert(QStringLiteral("reply"), reply);
    if (!CCliJson::ToStandardOutput(parser))
        session.Print(reply.value(QStringLiteral("text")).toString() + QLatin1Char('\n'));
    return CCliJson::Write(session, parser, object, kExitAnswered);
}
