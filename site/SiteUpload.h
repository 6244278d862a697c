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
    // "line 3/25 acknowledged", the failed line and why, "stopped before
    // line 4/25"...
    QString Detail(const CPanelOutcome& outcome, const CLanguageState& language) const override;
    // Each line as delva-cli's single upload prints it.
    QString Event(const CPanelOutcome& outcome, const CLanguageState& language) const override;
    // "line 3 of 25", once the port is open.
    QString Progress(const CPanelOutcome& outcome, const CLanguageState& language) const override;
    QString CommandName() const override;
    // A failed panel's result is its failed line's.
    CJsonContract::Result JsonResult(const CPanelOutcome& outcome) const override;

private:
    static Payload PayloadOf(const CPanelOutcome& outcome);
};
