#include "SiteCheck.h"

#include "SerialPort.h"
#include "SiteRunner.h"

std::vector<CSitePanelCheck> CSiteCheck::Run(const QStringList& ports, CSiteRunner& runner,
                                             const PrepareFunction& fnPrepare, const ProgressFunction& fnProgress)
{
    std::vector<CSitePanelCheck> results(size_t(ports.size()));
    runner.Run(int(ports.size()), [&](int nPanel) {
        CSitePanelCheck& result = results[size_t(nPanel)];
        CSerialPort port;
        if (fnPrepare)
            fnPrepare(nPanel, port);
        if (!port.Open(ports.at(nPanel)))
            result.m_state = CSitePanelCheck::State::OpenFailed;
        else if (port.QueryVersion(result.m_strReply))
            result.m_state = CSitePanelCheck::State::Answered;
        else
            result.m_state = CSitePanelCheck::State::NoAnswer;
        port.Close();
        if (fnProgress)
            fnProgress(nPanel, result);
    });
    return results;
}
