/*
 * Control makes a round trip between two threads: Start queues the work to m_onWorker, and the
 * worker queues End back to the controller's own thread. The running flag covers the whole trip,
 * so it stays set until End has been delivered, even though the work itself has returned. Shutdown
 * ends the worker thread, and a later Start brings it up again.
 */
#include "ExchangeController.h"

#include "ExchangeContext.h"
#include "LanguageState.h"
#include "MessageSink.h"
#include "PortNoticeText.h"
#include "SerialPort.h"

#include <QElapsedTimer>

CExchangeController::CExchangeController(QObject* pParent)
    : QObject(pParent)
{
    m_worker.setObjectName(QStringLiteral("exchange"));
    // Back home before the worker ends, so that the object can be moved
    // again, or destroyed, from this thread.
    connect(&m_worker, &QThread::finished, &m_onWorker,
            [this, pHome = thread()] { m_onWorker.moveToThread(pHome); }, Qt::DirectConnection);
}

CExchangeController::~CExchangeController()
{
    Shutdown();
}

bool CExchangeController::Start(QObject* pContext, Work work, Done done)
{
    if (m_bRunning)
        return false;
    m_bRunning = true;
    m_bShutDown = false;
    m_pContext = std::make_shared<CExchangeContext>();
    m_pContext->SetHolder(CInterfaceText::Text(CInterfaceText::PortHolderPanelWindow));
    if (m_bRecording)
        TraceTo(*m_pContext);
    StartWorker();
    Q_EMIT Started();
    // The lambda holds its own share of the context, so the port's reference to it stays valid for
    // the whole exchange.
    QMetaObject::invokeMethod(
        &m_onWorker,
        [this, work = std::move(work), done = std::move(done), pContext = QPointer<QObject>(pContext),
         pExchange = m_pContext] {
            CPortNotices notices;
            {
                // The inner block destroys the port before End is queued, so the port object is
                // gone by the time the exchange counts as over.
                CSerialPort port(*pExchange);
                work(port);
                port.Close();
                notices = port.Notices();
            }
            QMetaObject::invokeMethod(
                this, [this, notices, pContext, done] { End(notices, pContext, done); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void CExchangeController::TraceTo(CExchangeContext& context)
{
    // The started timer is copied into the trace, so each row's m_nSinceStart is in milliseconds
    // from this point.
    QElapsedTimer began;
    began.start();
    context.SetTrace([this, began](const CSerialPort::TraceNote& note) {
        CTrafficRow row = CTrafficRow::FromTrace(note);
        row.m_time = QTime::currentTime();
        row.m_nSinceStart = began.elapsed();
        PostToWindow([this, row = std::move(row)] { Q_EMIT Traffic(row); });
    });
}

void CExchangeController::StartWorker()
{
    if (m_worker.isRunning())
        return;
    // An object can only be pushed to another thread from the one it lives in, which is why the
    // finished handler brings it home first.
    m_onWorker.moveToThread(&m_worker);
    m_worker.start();
}

void CExchangeController::End(const CPortNotices& notices, const QPointer<QObject>& pContext, const Done& done)
{
    // Cleared before the signal and before done, so that either can start the next exchange.
    m_bRunning = false;
    Q_EMIT Finished();
    if (m_bShutDown)
        return;
    for (const CPortNotice notice : notices)
        CMessageSink::Current().ShowMessage(CPortNoticeText::Text(notice, CLanguageState::Current()));
    if (pContext)
        done();
}

void CExchangeController::PostToWindow(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void CExchangeController::Abandon()
{
    if (m_pContext)
        m_pContext->Abandon();
}

void CExchangeController::Shutdown()
{
    if (!m_worker.isRunning())
        return;
    m_bShutDown = m_bRunning;
    // The order matters: quit takes effect only when the work has returned to the event loop, so
    // its waits must be ended first or the join would last as long as they do.
    Abandon();
    m_worker.quit();
    m_worker.wait();
}
