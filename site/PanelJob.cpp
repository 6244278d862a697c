#include "PanelJob.h"

CJsonContract::Result CPanelJob::JsonResult(const CPanelOutcome& outcome) const
{
    using Result = CJsonContract::Result;
    using State = CPanelOutcome::State;
    switch (outcome.m_state) {
    case State::Done: return Result::Answered;
    case State::PortNotOpened: return Result::PortNotOpened;
    case State::Differs: return Result::Differs;
    // A line that failed on its own (a closed connection) against a panel
    // that said nothing.
    case State::Failed: return outcome.m_portError.IsError() ? Result::Failed : Result::NoReply;
    case State::Waiting:
    case State::Running:
    case State::Stopped: break;
    }
    return Result::Stopped;
}

std::optional<QByteArray> CPanelJob::Reply(const CPanelOutcome&) const
{
    return std::nullopt;
}
