#pragma once

#include "TrafficRow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class CSerialPort;
class CStopGate;

// Runs the window's exchanges with the panel, one at a time, on one
// long-lived worker thread. Start hands the work over and returns at once;
// the end comes back to the window's thread as a queued call, so nothing
// waits in a nested event loop. The port object is made, used and closed on
// the worker; the window's thread never touches it. Messages the port reports
// on the worker are collected there and shown on the window's thread when
// the exchange has ended.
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
    // Ends a wait for the panel as if nothing had arrived, and a pause at
    // once; the exchange goes on from there as after a failed read, but
    // writes no further line, and an upload stops before its next line.
    void Abandon();
    bool IsRunning() const { return m_bRunning; }
    // Whether the worker thread is there; Shutdown ends it.
    bool IsWorkerRunning() const { return m_worker.isRunning(); }
    // Read by the exchange on the worker: an upload stops once it is set.
    const std::atomic_bool& AbandonFlag() const { return m_bAbandon; }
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
    void End(const QStringList& messages, const QPointer<QObject>& pContext, const Done& done);

    void StartWorker();
    void TraceTo(CSerialPort& port);

    QThread m_worker;
    // Lives on the worker while it runs; the exchanges are queued calls to it.
    QObject m_onWorker;
    std::atomic_bool m_bAbandon = false;
    // The running exchange's: it ends the port's pauses and holds back its
    // next line. A new one for each exchange.
    std::shared_ptr<CStopGate> m_pStop;
    bool m_bRunning = false;
    bool m_bShutDown = false;
    bool m_bRecording = false;
};
