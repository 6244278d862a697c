#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class CSerialPort;
class CSession;

// Runs one exchange with the panel on a worker thread of its own, so that
// the window's thread keeps painting and answering the desktop meanwhile.
// The port object is made, used and closed on the worker; the window's
// thread never touches it. Run returns once the exchange is done, having
// kept the session busy (keys, caption buttons and the key dialog drop
// clicks meanwhile) and the wait cursor up. Messages the port reports on the
// worker are collected there and shown on the window's thread afterwards.
class CExchangeThread : public QObject
{
    Q_OBJECT

public:
    using Exchange = std::function<void(CSerialPort& port)>;

    explicit CExchangeThread(CSession& session, QObject* pParent = nullptr);
    ~CExchangeThread() override;

    // Runs exchange on a new worker with a fresh port and waits for it,
    // handling the window's events. Refused (false) while another exchange
    // runs.
    bool Run(const Exchange& exchange);
    // Ends a wait for the panel as if nothing had arrived; the exchange goes
    // on from there as after a failed read.
    void Abandon();
    bool IsRunning() const { return m_bRunning; }
    // Checked by an exchange that stops on request, such as an upload.
    const std::atomic_bool& AbandonFlag() const { return m_bAbandon; }

private:
    CSession& m_session;
    std::atomic_bool m_bAbandon = false;
    bool m_bRunning = false;
};
