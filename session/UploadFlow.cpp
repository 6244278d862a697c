/*
 * Plans an upload and runs it as one exchange of the shared controller. Plan must come before
 * Start, which sends the steps last planned. Line results and the end come back as signals, and
 * the running flag spans an accepted start to its end.
 */
#include "UploadFlow.h"

#include "ExchangeController.h"
#include "LanguageState.h"
#include "SerialPort.h"
#include "UploadLineText.h"

#include <QPointer>

#include <memory>

CUploadFlow::CUploadFlow(CExchangeController& exchanges, QObject* pParent)
    : QObject(pParent)
    , m_exchanges(exchanges)
{
}

std::optional<QString> CUploadFlow::Plan(const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    m_steps = CUploadPlan::Build(keys);
    return CUploadLineText::PlanRefusal(m_steps, CLanguageState::Current());
}

bool CUploadFlow::Start(const QString& strPort)
{
    // Each line crosses as a queued call through the controller, which
    // outlives the flow.
    const auto reportLine = [&exchanges = m_exchanges, pFlow = QPointer<CUploadFlow>(this)](
                                const CUploadLineResult& line) {
        // The flow is looked for when the posted call runs, since it may be gone by then.
        exchanges.PostToWindow([pFlow, line] {
            if (pFlow)
                Q_EMIT pFlow->LineDone(line);
        });
    };
    // Shared by both lambdas: upload fills it in, ended reads it. The steps are copied, so
    // planning again does not alter a run under way.
    auto pRun = std::make_shared<CUploadRun>();
    const auto upload = [pRun, strPort, steps = m_steps, reportLine](CSerialPort& port) {
        *pRun = CPanelUpload::OpenAndUpload(port, strPort, steps, reportLine);
    };
    const auto ended = [this, pRun] {
        m_bRunning = false;
        Q_EMIT Ended(*pRun);
    };
    if (!m_exchanges.Start(this, upload, ended))
        return false;
    m_bRunning = true;
    return true;
}

void CUploadFlow::Stop()
{
    // The controller is shared, so without this check a stop could abandon another owner's
    // exchange.
    if (m_bRunning)
        m_exchanges.Abandon();
}
