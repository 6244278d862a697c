#pragma once

#include "PanelVerify.h"
#include "PortError.h"
#include "SiteUpload.h"

#include <functional>
#include <vector>

class CSerialPort;
class CSiteRunner;

// Where one panel of a site verification stands.
struct CSitePanelVerify
{
    enum class State {
        Waiting,    // not begun (and never begun, when the run was stopped)
        Running,    // the port is open; m_result holds the rows asked so far
        OpenFailed, // the port could not be opened; nothing was asked
        Done,       // every command asked (or a line could not be written)
        Stopped,    // a stop came before every command was asked
    };

    State m_state = State::Waiting;
    CVerifyResult m_result;
    CPortError m_openError;
    // What the port had to tell ("Data Send Failed!").
    QStringList m_notices;

    bool AllMatch() const { return m_state == State::Done && m_result.AllMatch(); }
    bool IsFinished() const { return m_state != State::Waiting && m_state != State::Running; }
};

// Verifies each panel of a site against its project, side by side: every
// panel the single verification's 23 questions.
class CSiteVerify
{
public:
    // Called on the panel's own thread at every change of its state.
    using ProgressFunction = std::function<void(int nPanel, const CSitePanelVerify& state)>;

    static std::vector<CSitePanelVerify> Run(const std::vector<CSiteUpload::Panel>& panels, CSiteRunner& runner,
                                             const ProgressFunction& fnProgress);
};
