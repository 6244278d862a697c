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
        port.SetStopGate(&runner.Gate());
        if (!port.Open(panels[size_t(nPanel)].m_strPort)) {
            result.m_state = CSitePanelUpload::State::OpenFailed;
            result.m_openError = port.LastError();
            fnReport(result);
            return;
        }
        result = UploadPanel(port, *panels[size_t(nPanel)].m_pProject, fnReport);
        port.Close();
    });
    return results;
}

namespace {

// Where a panel stands once a line is done.
CSitePanelUpload::State StateAfter(const CUploadLineResult& line)
{
    if (!line.IsAcknowledged())
        return CSitePanelUpload::State::Failed;
    if (line.m_nLine == CUploadPlan::kStepCount)
        return CSitePanelUpload::State::Acknowledged;
    return CSitePanelUpload::State::Running;
}

} // namespace

CSitePanelUpload CSiteUpload::UploadPanel(CSerialPort& port, const CProject& project,
                                          const std::function<void(const CSitePanelUpload&)>& fnProgress)
{
    CSitePanelUpload state;
    state.m_state = CSitePanelUpload::State::Running;
    fnProgress(state);
    const auto fnLineDone = [&](const CUploadLineResult& line) {
        state.m_last = line;
        state.m_state = StateAfter(line);
        fnProgress(state);
    };
    const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, project.m_keys, fnLineDone);
    if (state.IsFinished())
        return state;
    // Stopped before a line, or refused before the first.
    state.m_last = last;
    state.m_state = last.IsAcknowledged() ? CSitePanelUpload::State::Stopped : CSitePanelUpload::State::Failed;
    fnProgress(state);
    return state;
}
