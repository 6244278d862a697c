/*
 * Runs one panel's upload and turns its callbacks into progress reports. Serve keeps one outcome
 * and one payload for the whole run; the callbacks change them through fnReportAs, and the code
 * after the upload fills in what no finished line could tell: a port that did not open, a stop or
 * a refusal. JsonResult later reads the failed line back out of the outcome's payload.
 */
#include "SiteUpload.h"

#include "SerialPort.h"
#include "UploadPlan.h"

namespace {

using State = CPanelOutcome::State;

// Where a panel stands once a line is done.
State StateAfter(const CUploadLineResult& line)
{
    if (!line.IsAcknowledged())
        return State::Failed;
    if (line.m_nLine == CUploadPlan::kStepCount)
        return State::Done;
    return State::Running;
}

} // namespace

CPanelOutcome CSiteUpload::Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const
{
    CPanelOutcome outcome;
    outcome.m_nTotal = CUploadPlan::kStepCount;
    Payload payload;
    const auto fnReportAs = [&](State state) {
        outcome.m_state = state;
        outcome.m_nDone = state == State::Failed ? payload.m_last.m_nLine - 1 : payload.m_last.m_nLine;
        outcome.m_payload = payload;
        fnReport(outcome);
    };
    const auto fnLineDone = [&](const CUploadLineResult& line) {
        payload.m_last = line;
        fnReportAs(StateAfter(line));
    };
    const CUploadRun run = CPanelUpload::OpenAndUpload(port, panel.m_strPort, panel.m_pProject->m_keys, fnLineDone,
                                                       [&] { fnReportAs(State::Running); });
    outcome.m_notices = run.m_notices;
    payload.m_bReplyNotAwaited = run.m_bReplyNotAwaited;
    if (!run.m_bOpened) {
        outcome.m_portError = run.m_openError;
        fnReportAs(State::PortNotOpened);
        return outcome;
    }
    // An outcome that a line already finished was reported by fnLineDone, so it is not reported
    // again; the payload is copied once more for the m_bReplyNotAwaited set since.
    if (outcome.IsFinished()) {
        outcome.m_payload = payload;
        return outcome;
    }
    // Stopped before a line, or refused before the first.
    payload.m_last = run.m_last;
    fnReportAs(run.m_last.IsAcknowledged() ? State::Stopped : State::Failed);
    return outcome;
}

CSiteUpload::Payload CSiteUpload::PayloadOf(const CPanelOutcome& outcome)
{
    const Payload* pPayload = outcome.PayloadAs<Payload>();
    return pPayload ? *pPayload : Payload();
}

QString CSiteUpload::CommandName() const
{
    return QStringLiteral("site upload");
}

CJsonContract::Result CSiteUpload::JsonResult(const CPanelOutcome& outcome) const
{
    if (outcome.m_state != CPanelOutcome::State::Failed)
        return CPanelJob::JsonResult(outcome);
    return CJsonContract::LineResult(PayloadOf(outcome).m_last);
}
