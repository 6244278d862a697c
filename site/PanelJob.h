#pragma once

#include "JsonContract.h"
#include "PanelOutcome.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class CSerialPort;
struct CProject;

// What a site run does to each of its panels: an upload, a check, a
// verification, one class each. The run (CSiteRunner) serves the panels side
// by side, each on a thread and a port of its own; the job serves one panel
// there. What became of it is worded at the top (CPanelJobText), by kind.
class CPanelJob
{
public:
    struct Panel
    {
        QString m_strPort;
        // Nothing for a job that needs no project.
        const CProject* m_pProject = nullptr;
    };

    // Called on the panel's own thread at every change of its outcome.
    using ReportFunction = std::function<void(const CPanelOutcome&)>;

    enum class Kind { Upload, Check, Verify };

    virtual ~CPanelJob() = default;

    virtual Kind JobKind() const = 0;

    // Whether every panel's project is read and checked before any port
    // is opened.
    virtual bool NeedsProjects() const = 0;
    // Whether the panel is given its project: a project changed on disk
    // since is then the panel's again.
    virtual bool SendsProject() const { return false; }
    // One panel, on a port made from the run's context and not yet open;
    // its outcome reported at every change, and returned.
    virtual CPanelOutcome Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const = 0;
    // What a run of this job is called in its JSON ("site upload").
    virtual QString CommandName() const = 0;
    // The outcome in the words every command's JSON uses: from the state,
    // unless the job knows better.
    virtual CJsonContract::Result JsonResult(const CPanelOutcome& outcome) const;
    // The panel's answer as it came, for a job whose answer is the result.
    virtual std::optional<QByteArray> Reply(const CPanelOutcome& outcome) const;
};
