/*
 * Asks one panel for its commands and sets the answers against its project. Serve opens the port
 * itself, reports once before the first question and again after each row, then replaces the
 * running count and payload with those of the whole result and reports a last time. StateOf turns
 * that result into the panel's state, and the state decides whether JsonResult speaks for the
 * verification or leaves the word to CPanelJob.
 */
#include "SiteVerify.h"

#include "SerialPort.h"

#include <algorithm>

namespace {

using State = CPanelOutcome::State;

// A question that went unanswered or unreadable, or could not be put,
// tells nothing of what the panel holds.
State StateOf(const CVerifyResult& result)
{
    if (result.m_bStopped)
        return State::Stopped;
    if (result.AllMatch())
        return State::Done;
    const bool bNotRead = std::any_of(result.m_rows.cbegin(), result.m_rows.cend(), [](const CVerifyRow& row) {
        return !row.IsRead();
    });
    // Differs needs every row read: 2 rows that differ and 1 unread give Failed, the 2 alone give
    // Differs.
    return result.m_bWriteFailed || result.m_portError.IsError() || bNotRead ? State::Failed : State::Differs;
}

} // namespace

CPanelOutcome CSiteVerify::Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const
{
    CPanelOutcome outcome;
    outcome.m_nTotal = CPanelVerify::kQueryCount;
    if (!port.Open(panel.m_strPort)) {
        outcome.m_state = State::PortNotOpened;
        outcome.m_portError = port.LastError();
        fnReport(outcome);
        return outcome;
    }
    outcome.m_state = State::Running;
    Payload progress;
    outcome.m_payload = progress;
    fnReport(outcome);
    const CVerifyResult result = CPanelVerify::VerifyAllKeys(port, panel.m_pProject->m_keys, [&](const CVerifyRow& row) {
        ++outcome.m_nDone;
        // The payload is copied only for the first row that is no match; later reports carry it
        // unchanged.
        if (!progress.m_firstDifference && !row.IsMatch()) {
            progress.m_firstDifference = row;
            outcome.m_payload = progress;
        }
        fnReport(outcome);
    });
    port.Close();
    outcome.m_notices = port.Notices();
    outcome.m_state = StateOf(result);
    outcome.m_nDone = int(result.m_rows.size());
    outcome.m_payload = Payload{result, result.FirstDifference()};
    fnReport(outcome);
    return outcome;
}

QString CSiteVerify::CommandName() const
{
    return QStringLiteral("site verify");
}

CJsonContract::Result CSiteVerify::JsonResult(const CPanelOutcome& outcome) const
{
    using State = CPanelOutcome::State;
    const Payload* pPayload = outcome.PayloadAs<Payload>();
    const bool bAsked = outcome.m_state == State::Done || outcome.m_state == State::Differs
        || outcome.m_state == State::Failed;
    // A stopped panel carries a payload too, but its state sends it to CPanelJob::JsonResult.
    if (!bAsked || !pPayload)
        return CPanelJob::JsonResult(outcome);
    return CJsonContract::VerifyResult(pPayload->m_result);
}
