/*
 * Puts one version question to a panel through CKeyExchange and turns the result into a
 * CPanelOutcome, reported once, when the exchange is over. Reply later takes the stored bytes back
 * out of that outcome's payload.
 */
#include "SiteCheck.h"

#include "KeyExchange.h"
#include "SerialPort.h"

namespace {

using State = CPanelOutcome::State;

State StateOf(CKeyQueryResult::Outcome outcome)
{
    switch (outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        return State::PortNotOpened;
    case CKeyQueryResult::Outcome::Failed:
        break;
    case CKeyQueryResult::Outcome::Answered:
        return State::Done;
    }
    return State::Failed;
}

} // namespace

CPanelOutcome CSiteCheck::Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const
{
    const CKeyQueryResult answer =
        CKeyExchange::QueryInformation(port, panel.m_strPort, CKeyExchange::Information::Version);
    CPanelOutcome outcome;
    // A stop that came before the question was sent leaves it unasked.
    outcome.m_state = port.HeldBack() ? State::Waiting : StateOf(answer.m_outcome);
    // One question is the whole job: 1 of 1 when answered, 0 of 1 otherwise.
    outcome.m_nDone = outcome.IsDone() ? 1 : 0;
    outcome.m_nTotal = 1;
    // NoAnswer: why, when the line itself failed (a device server that
    // closed the connection).
    outcome.m_portError = answer.m_portError;
    outcome.m_notices = port.Notices();
    outcome.m_payload = Payload{answer.m_strReply};
    fnReport(outcome);
    return outcome;
}

QString CSiteCheck::CommandName() const
{
    return QStringLiteral("site check");
}

std::optional<QByteArray> CSiteCheck::Reply(const CPanelOutcome& outcome) const
{
    const Payload* pPayload = outcome.PayloadAs<Payload>();
    // Serve sets a payload for a failed panel too, so the state has to say whether there is an
    // answer to give.
    if (!outcome.IsDone() || !pPayload)
        return std::nullopt;
    return pPayload->m_strReply;
}
