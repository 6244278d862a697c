#pragma once

#include "PanelJob.h"
#include "PanelUpload.h"

// Uploads each panel its project: the single upload's 25 lines, each after
// its pause and acknowledged before the next; a panel that fails ends alone,
// the others go on. Lines done are lines acknowledged.
class CSiteUpload : public CPanelJob
{
public:
    struct Payload
    {
        // The last line done, if any: the one that failed, on Failed.
        CUploadLineResult m_last;
        // Stopped: line m_last.m_nLine + 1 went out, and the stop ended the
        // wait for its reply.
        bool m_bReplyNotAwaited = false;
    };

    bool NeedsProjects() const override { return true; }
    bool SendsProject() const override { return true; }
    // The single upload itself (CPanelUpload::OpenAndUpload).
    CPanelOutcome Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const override;
    Kind JobKind() const override { return Kind::Upload; }
    QString CommandName() const override;
    // A failed panel's result is its failed line's.
    CJsonContract::Result JsonResult(const CPanelOutcome& outcome) const override;
    // The outcome's payload; an empty one before the first line.
    static Payload PayloadOf(const CPanelOutcome& outcome);
};
