#include "SiteUpload.h"

#include "SerialPort.h"
#include "SiteRunner.h"
#include "UploadPlan.h"

std::vector<CSitePanelUpload> CSiteUpload::Run(const std::vector<Panel>& panels, CSiteRunner& runner,
                                               const PrepareFunction& fnPrepare,
                                               const ProgressFunction& fnProgress)
{
    std::vector<CSitePanelUpload> results(panels.size());
    runner.Run(int(panels.size()), [&](int nPanel) {
        CSitePanelUpload& result = results[size_t(nPanel)];
        const auto fnReport = [&](const CSitePanelUpload& state) {
            if (fnProgress)
                fnProgress(nPanel, state);
        };
        CSerialPort port;
        if (fnPrepare)
            fnPrepare(nPanel, port);
        if (!port.Open(panels[size_t(nPanel)].m_strPort)) {
            result.m_state = CSitePanelUpload::State::OpenFailed;
            result.m_openError = port.LastError();
            fnReport(result);
            return;
        }
        result = UploadPanel(port, *panels[size_t(nPanel)].m_pProject, runner, fnReport);
        port.Close();
    });
    return results;
}

// The single upload's lines, pauses and echo checks; only the pause is waited
// here rather than by UploadAllKeys, so that a stop ends it at once.
CSitePanelUpload CSiteUpload::UploadPanel(CSerialPort& port, const CProject& project, CSiteRunner& runner,
                                          const std::function<void(const CSitePanelUpload&)>& fnProgress)
{
    CSitePanelUpload state;
    state.m_state = CSitePanelUpload::State::Running;
    fnProgress(state);
    const CUploadPlan::Steps steps = CUploadPlan::Build(project.m_keys);
    // Like the single upload, a project with a line that a ";" would split
    // sends nothing.
    if (const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps)) {
        state.m_last.m_nLine = *nSplit + 1;
        state.m_last.m_strLine = steps[size_t(*nSplit)].m_strLine;
        state.m_last.m_strKeyNo = steps[size_t(*nSplit)].m_strKeyNo;
        state.m_last.m_outcome = CUploadLineResult::Outcome::LineEndInCommand;
        state.m_state = CSitePanelUpload::State::Failed;
        fnProgress(state);
        return state;
    }
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        if (!runner.Pause(CPanelUpload::Pause())) {
            state.m_state = CSitePanelUpload::State::Stopped;
            fnProgress(state);
            return state;
        }
        const CUploadPlan::Step& step = steps[size_t(i)];
        CUploadLineResult line;
        line.m_nLine = i + 1;
        line.m_strLine = step.m_strLine;
        line.m_strKeyNo = step.m_strKeyNo;
        line.m_outcome = CPanelUpload::UploadLine(port, step, line.m_strReply);
        // A stop that came after the pause held the line back unsent.
        if (port.HeldBack()) {
            state.m_state = CSitePanelUpload::State::Stopped;
            fnProgress(state);
            return state;
        }
        state.m_last = line;
        if (!line.IsAcknowledged())
            state.m_state = CSitePanelUpload::State::Failed;
        else if (line.m_nLine == CUploadPlan::kStepCount)
            state.m_state = CSitePanelUpload::State::Acknowledged;
        fnProgress(state);
        if (state.IsFinished())
            return state;
    }
    return state;
}
