/*
 * Reads the panel back as one exchange of the shared controller, either comparing it with the keys
 * or just reading. Start hands over a run that opens the port, asks and closes it; rows are posted
 * as they come, and the outcome is signalled at the end.
 */
#include "VerifyFlow.h"

#include "ExchangeController.h"
#include "SerialPort.h"

#include <QPointer>

#include <memory>

CVerifyFlow::CVerifyFlow(CExchangeController& exchanges, QObject* pParent)
    : QObject(pParent)
    , m_exchanges(exchanges)
{
}

CVerifyFlow::~CVerifyFlow()
{
    // Without this the exchange would go on asking for a flow that no longer exists.
    Stop();
}

bool CVerifyFlow::Start(Mode mode, const QString& strPort, const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    const auto fnRow = [&exchanges = m_exchanges, pFlow = QPointer<CVerifyFlow>(this)](const CVerifyRow& row) {
        exchanges.PostToWindow([pFlow, row] {
            if (pFlow)
                Q_EMIT pFlow->RowDone(row);
        });
    };
    auto pOutcome = std::make_shared<CVerifyOutcome>();
    // The keys and port name are copied, so the caller may change its own during the run.
    const auto run = [pOutcome, keys, fnRow, bVerify = mode == Mode::Verify, strPort](CSerialPort& port) {
        if (!port.Open(strPort)) {
            // Leaves m_bOpened false and the result at its default, so a receiver must look at
            // m_bOpened first.
            pOutcome->m_openError = port.LastError();
            return;
        }
        pOutcome->m_bOpened = true;
        pOutcome->m_result = bVerify ? CPanelVerify::VerifyAllKeys(port, keys, fnRow)
                                     : CPanelVerify::ReadAllKeys(port, fnRow);
        port.Close();
    };
    const auto ended = [this, pOutcome] {
        m_bRunning = false;
        Q_EMIT Ended(*pOutcome);
    };
    if (!m_exchanges.Start(this, run, ended))
        return false;
    m_bRunning = true;
    return true;
}

void CVerifyFlow::Stop()
{
    // Keeps a stop from abandoning an exchange that another user of the controller started.
    if (m_bRunning)
        m_exchanges.Abandon();
}

std::optional<CProject> CVerifyFlow::ReadProject(const CVerifyResult& result)
{
    if (!result.IsReadWhole())
        return std::nullopt;
    return CPanelVerify::ReadProject(result);
}
