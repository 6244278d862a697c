#include "ExchangeController.h"

#include "MessageSink.h"
#include "SerialPort.h"
#include "StopGate.h"

#include <QElapsedTimer>

namespace {

// Keeps the worker's messages for the window's thread.
class CCollectingSink : public CMessageSink
{
public:
    void ShowMessage(const QString& strText) override { m_messages.append(strText); }

    QStringList m_messages;
};

} // namespace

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
    m_bAbandon = false;
    m_pStop = std::make_shared<CStopGate>();
    StartWorker();
    Q_EMIT Started();
    QMetaObject::invokeMethod(
        &m_onWorker,
        [this, work = std::move(work), done = std::move(done), pContext = QPointer<QObject>(pContext),
         pStop = m_pStop, bRecording = m_bRecording] {
            CCollectingSink messages;
            CMessageSink::InstallForThisThread(&messages);
            {
                CSerialPort port;
                port.SetAbortFlag(&m_bAbandon);
                port.SetStopGate(pStop.get());
                if (bRecording)
                    TraceTo(port);
                work(port);
                port.Close();
            }
            CMessageSink::InstallForThisThread(nullptr);
            QMetaObject::invokeMethod(
                this, [this, shown = messages.m_messages, pContext, done] { End(shown, pContext, done); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void CExchangeController::TraceTo(CSerialPort& port)
{
    QElapsedTimer began;
    began.start();
    port.SetTrace([this, began](const CSerialPort::TraceNote& note) {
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
    m_onWorker.moveToThread(&m_worker);
    m_worker.start();
}

void CExchangeController::End(const QStringList& messages, const QPointer<QObject>& pContext, const Done& done)
{
    m_bRunning = false;
    Q_EMIT Finished();
    if (m_bShutDown)
        return;
    for (const QString& strText : messages)
        CMessageSink::Current().ShowMessage(strText);
    if (pContext)
        done();
}

void CExchangeController::PostToWindow(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void CExchangeController::Abandon()
{
    m_bAbandon = true;
    if (m_pStop)
        m_pStop->Request();
}

void CExchangeController::Shutdown()
{
    if (!m_worker.isRunning())
        return;
    m_bShutDown = m_bRunning;
    Abandon();
    m_worker.quit();
    m_worker.wait();
}
