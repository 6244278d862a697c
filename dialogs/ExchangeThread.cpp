#include "ExchangeThread.h"

#include "Interaction.h"
#include "SerialPort.h"
#include "Session.h"
#include "WaitCursor.h"

#include <QEventLoop>
#include <QScopedValueRollback>
#include <QStringList>
#include <QThread>

#include <memory>

namespace {

// Keeps the worker's messages for the window's thread.
class CCollectingSink : public CMessageSink
{
public:
    void ShowMessage(const QString& strText) override { m_messages.append(strText); }

    QStringList m_messages;
};

} // namespace

CExchangeThread::CExchangeThread(CSession& session, QObject* pParent)
    : QObject(pParent)
    , m_session(session)
{
}

CExchangeThread::~CExchangeThread() = default;

bool CExchangeThread::Run(const Exchange& exchange)
{
    // The busy flag covers every exchange, whoever started it: one thread
    // uses a port at a time.
    if (m_bRunning || m_session.IsBusy())
        return false;
    const QScopedValueRollback running(m_bRunning, true);
    const QScopedValueRollback busy(m_session.m_bBusy, 1);
    const CWaitCursor wait;
    m_bAbandon = false;

    CCollectingSink messages;
    const std::unique_ptr<QThread> pWorker(QThread::create([&] {
        CMessageSink::InstallForThisThread(&messages);
        CSerialPort port;
        port.SetAbortFlag(&m_bAbandon);
        exchange(port);
        port.Close();
        CMessageSink::InstallForThisThread(nullptr);
    }));
    QEventLoop loop;
    // Queued: the worker's end reaches the window's thread as an event.
    connect(pWorker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    pWorker->start();
    loop.exec();
    pWorker->wait();
    for (const QString& strText : std::as_const(messages.m_messages))
        CInteraction::Current().ShowMessage(strText);
    return true;
}

void CExchangeThread::Abandon()
{
    m_bAbandon = true;
}
