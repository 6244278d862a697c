#pragma once

#include "PanelJob.h"
#include "PanelVerify.h"

#include <optional>

// Reads each panel's 23 commands back and sets them against its project,
// the single verification's questions. Lines done are questions asked.
class CSiteVerify : public CPanelJob
{
public:
    struct Payload
    {
        // Every question asked, once the panel is done.
        CVerifyResult m_result;
        // While it runs: the first command so far that is no match. The
        // rows themselves stay with the panel until it is done.
        std::optional<CVerifyRow> m_firstDifference;
    };

    bool NeedsProjects() const override { return true; }
    CPanelOutcome Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const override;
    Kind JobKind() const override { return Kind::Verify; }
    QString CommandName() const override;
    // Once every question is asked, the verification's own result.
    CJsonContract::Result JsonResult(const CPanelOutcome& outcome) const override;
};
