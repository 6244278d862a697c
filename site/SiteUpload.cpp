#include "SiteUpload.h"

#include "SerialPort.h"
#include "SiteRunner.h"
#include "UploadPlan.h"

std::vector<CSitePanelUpload> CSiteUpload::Run(const std::vector<Panel>& panels, CSiteRunner& runner,
                                               const ProgressFunction& fnProgress)
{
    std::vector<CSitePanelUpload> results(panels.size());
    runner.Run(int(panels.size()), [&](int nPanel) {
        CSerialPort port(runner.PanelContext(nPanel));
        results[size_t(nPanel)] = UploadPanel(port, panels[size_t(nPanel)], [&](const CSitePanelUpload& state) {
            if (fnProgress)
                fnProgress(nPanel, state);
        });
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

CSitePanelUpload CSiteUpload::UploadPanel(CSerialPort& port, const Panel& panel,
                                          const std::function<void(const CSitePanelUpload&)>& fnProgress)
{
    CSitePanelUpload state;
    const auto fnLineDone = [&](const CUploadLineResult& line) {
        state.m_last = line;
        state.m_state = StateAfter(line);
        fnProgress(state);
    };
    const auto fnOpened = [&] {
        state.m_state = CSitePanelUpload::State::Running;
        fnProgress(state);
    };
    const CUploadRun run = CPanelUpload::OpenAndUpload(port, panel.m_strPort, panel.m_pProject->m_keys, fnLineDone,
                                                       fnOpened);
    state.m_notices = run.m_notices;
    state.m_bReplyNotAwaited = run.m_bReplyNotAwaited;
    if (!run.m_bOpened) {
        state.m_state = CSitePanelUpload::State::OpenFailed;
        state.m_openError = run.m_openError;
        fnProgress(state);
        return state;
    }
    if (state.IsFinished())
        return state;
    // Stopped before a line, or refused before the first.
    state.m_last = run.m_last;
    state.m_state = run.m_last.IsAcknowledged() ? CSitePanelUpload::State::Stopped : CSitePanelUpload::State::Failed;
    fnProgress(state);
    return state;
}
