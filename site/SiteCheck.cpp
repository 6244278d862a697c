#include "SiteCheck.h"

#include "KeyExchange.h"
#include "SerialPort.h"
#include "SiteRunner.h"

namespace {

CSitePanelCheck::State StateOf(CKeyQueryResult::Outcome outcome)
{
    switch (outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        return CSitePanelCheck::State::OpenFailed;
    case CKeyQueryResult::Outcome::Failed:
        break;
    case CKeyQueryResult::Outcome::Answered:
        return CSitePanelCheck::State::Answered;
    }
    return CSitePanelCheck::State::NoAnswer;
}

} // namespace

std::vector<CSitePanelCheck> CSiteCheck::Run(const QStringList& ports, CSiteRunner& runner,
                                             const ProgressFunction& fnProgress)
{
    std::vector<CSitePanelCheck> results(size_t(ports.size()));
    runner.Run(int(ports.size()), [&](int nPanel) {
        CSitePanelCheck& result = results[size_t(nPanel)];
        CSerialPort port(runner.PanelContext(nPanel));
        const CKeyQueryResult answer =
            CKeyExchange::QueryInformation(port, ports.at(nPanel), CKeyExchange::Information::Version);
        // A stop that came before the question was sent leaves it unasked.
        result.m_state = port.HeldBack() ? CSitePanelCheck::State::Waiting : StateOf(answer.m_outcome);
        result.m_strReply = answer.m_strReply;
        result.m_openError = answer.m_portError;
        result.m_notices = port.Notices();
        if (fnProgress)
            fnProgress(nPanel, result);
    });
    return results;
}
