#pragma once

#include "TrafficRow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

class CExchangeContext;
class CSerialPort;

// Runs the window's exchanges with the panel, one at a time, on one
// long-lived worker thread. Start hands the work over and returns at once;
// the end comes back to the window's thread as a queued call, so nothing
// waits in a nested event loop. Each exchange gets a CExchangeContext of its
// own, made here on the window's thread (its stop, its trace while
// recording, the time-outs, the window's language of the moment); the port
// object is made from it, used and closed on the worker, and the window's
// thread never touches it. What the port has to tell (a write or purge that
// failed) comes back with the end and is shown on the window's thread.
class CExchangeController : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(CSerialPort& port)>;
    using Done = std::function<void()>;

    explicit CExchangeController(QObject* pParent = nullptr);
    // Abandons a running exchange and joins the worker.
    ~CExchangeController() override;

    // Runs work on the worker with a fresh port. Once it has ended, done runs
    // on this thread, unless pContext has gone meanwhile. Refused (false)
    // while another exchange runs.
    bool Start(QObject* pContext, Work work, Done done);
    // Ends a wait for the panel, a reply being read and a pause at once;
    // the exchange goes on from there as after a failed read, but writes no
    // further line, and an upload stops before its next line.
    void Abandon();
    bool IsRunning() const { return m_bRunning; }
    // Whether the worker thread is there; Shutdown ends it.
    bool IsWorkerRunning() const { return m_worker.isRunning(); }
    // Runs fn on this thread as a queued call, from any thread; for the
    // progress an exchange reports on its way.
    void PostToWindow(std::function<void()> fn);
    // While recording, every line the exchanges write and every reply they
    // read comes back as Traffic, a queued call each, so the exchange never
    // waits for the window. Off, the port has no trace and nothing is kept.
    void SetRecording(bool bRecording) { m_bRecording = bRecording; }
    bool IsRecording() const { return m_bRecording; }
    // For quitting: abandons what runs and joins the worker at once. The
    // outcome of an exchange ended this way is not shown.
    void Shutdown();

Q_SIGNALS:
    void Started();
    // Before the exchange's done runs and its messages are shown.
    void Finished();
    // A line or reply of the running exchange, while recording; the row's
    // port is left for the receiver to name.
    void Traffic(const CTrafficRow& row);

private:
    void End(const CPortNotices& notices, const QPointer<QObject>& pContext, const Done& done);

    void StartWorker();
    void TraceTo(CExchangeContext& context);

    QThread m_worker;
    // Lives on the worker while it runs; the exchanges are queued calls to it.
    QObject m_onWorker;
    // The running exchange's: its stop ends the port's waits and holds back
    // its next line. A new one for each exchange.
    std::shared_ptr<CExchangeContext> m_pContext;
    bool m_bRunning = false;
    bool m_bShutDown = false;
    bool m_bRecording = false;
};
