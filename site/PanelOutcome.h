#pragma once

#include "PortError.h"
#include "PortNotice.h"

#include <QMetaType>
#include <QStringList>

#include <any>

// Where one panel of a site run stands, whatever the run does to it: every
// panel job reports in this one shape, so that the window, delva-cli and the
// saved results follow each job alike. Only the payload is the job's own.
struct CPanelOutcome
{
    enum class State {
        Waiting,       // not begun (and never begun, when the run was stopped)
        Running,       // the port is open and the job goes on
        PortNotOpened, // the port could not be opened; nothing was sent
        Done,          // all the job does was done, and the panel answered as it should
        Differs,       // every question answered, but not as the project says
        Failed,        // a line failed or went unanswered; nothing followed it
        Stopped,       // a stop came before the job was done
    };

    State m_state = State::Waiting;
    // How far the job got: its lines done (acknowledged, asked) of how many.
    int m_nDone = 0;
    int m_nTotal = 0;
    // What the row's reason gives: why the port did not open, or why it
    // failed where the job's own detail does not say it.
    CPortError m_portError;
    // What the port had to tell (a line not written): the row's, worded and
    // shown by whoever shows the row.
    CPortNotices m_notices;
    // What only the job knows of the panel (CSiteUpload::Payload...).
    std::any m_payload;

    bool IsDone() const { return m_state == State::Done; }
    bool IsFinished() const { return m_state != State::Waiting && m_state != State::Running; }
    // The job's payload; nothing before the job gave one.
    template <typename Payload>
    const Payload* PayloadAs() const
    {
        return std::any_cast<Payload>(&m_payload);
    }
};

Q_DECLARE_METATYPE(CPanelOutcome)
