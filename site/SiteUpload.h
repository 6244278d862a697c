#pragma once

#include "PanelUpload.h"
#include "PortError.h"
#include "Project.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CSerialPort;
class CSiteRunner;

// Where one panel of a site upload stands.
struct CSitePanelUpload
{
    enum class State {
        Waiting,      // not begun (and never begun, when the run was stopped)
        Running,      // the port is open; m_last is the last line done, if any
        OpenFailed,   // the port could not be opened; nothing was sent
        Acknowledged, // all 25 lines acknowledged
        Failed,       // m_last is the line that failed; nothing followed it
        Stopped,      // stopped before line m_last.m_nLine + 1
    };

    State m_state = State::Waiting;
    CUploadLineResult m_last;
    // OpenFailed: why.
    CPortError m_openError;
    // Stopped: line m_last.m_nLine + 1 went out, and the stop ended the wait
    // for its reply.
    bool m_bReplyNotAwaited = false;
    // What the port had to tell ("Data Send Failed!"): the row's, shown by
    // whoever shows the row.
    QStringList m_notices;

    bool IsAcknowledged() const { return m_state == State::Acknowledged; }
    bool IsFinished() const { return m_state != State::Waiting && m_state != State::Running; }
};

// Uploads a project to each panel of a site, side by side. Every panel gets
// the single upload's 25 lines, each after its pause and acknowledged before
// the next; a panel that fails ends alone, the others go on.
class CSiteUpload
{
public:
    struct Panel
    {
        QString m_strPort;
        const CProject* m_pProject = nullptr;
    };

    // Called on the panel's own thread at every change of its state.
    using ProgressFunction = std::function<void(int nPanel, const CSitePanelUpload& state)>;

    // Each panel's port is made from the runner's PanelContext.
    static std::vector<CSitePanelUpload> Run(const std::vector<Panel>& panels, CSiteRunner& runner,
                                             const ProgressFunction& fnProgress);

    // One panel: the single upload itself (CPanelUpload::OpenAndUpload),
    // its state reported at every change.
    static CSitePanelUpload UploadPanel(CSerialPort& port, const Panel& panel,
                                        const std::function<void(const CSitePanelUpload&)>& fnProgress);
};
