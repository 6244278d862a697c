#include "SiteVerify.h"

#include "SerialPort.h"
#include "SiteRunner.h"

std::vector<CSitePanelVerify> CSiteVerify::Run(const std::vector<CSiteUpload::Panel>& panels, CSiteRunner& runner,
                                               const ProgressFunction& fnProgress)
{
    std::vector<CSitePanelVerify> results(panels.size());
    runner.Run(int(panels.size()), [&](int nPanel) {
        CSitePanelVerify& state = results[size_t(nPanel)];
        const auto fnReport = [&] {
            if (fnProgress)
                fnProgress(nPanel, state);
        };
        CSerialPort port(runner.PanelContext(nPanel));
        if (!port.Open(panels[size_t(nPanel)].m_strPort)) {
            state.m_state = CSitePanelVerify::State::OpenFailed;
            state.m_openError = port.LastError();
            fnReport();
            return;
        }
        state.m_state = CSitePanelVerify::State::Running;
        fnReport();
        const CVerifyResult result = CPanelVerify::VerifyAllKeys(
            port, panels[size_t(nPanel)].m_pProject->m_keys, [&](const CVerifyRow& row) {
                state.m_result.m_rows.push_back(row);
                fnReport();
            });
        port.Close();
        state.m_notices = port.Notices();
        state.m_result = result;
        state.m_state = result.m_bStopped ? CSitePanelVerify::State::Stopped : CSitePanelVerify::State::Done;
        fnReport();
    });
    return results;
}
