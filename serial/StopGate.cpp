#include "StopGate.h"

#include <QMutexLocker>

void CStopGate::Request()
{
    const QMutexLocker lock(&m_mutex);
    m_bStop = true;
    m_stopped.wakeAll();
    m_stopWake.Raise();
}

void CStopGate::Abandon()
{
    m_bAbandon = true;
    m_abandonWake.Raise();
    Request();
}

bool CStopGate::IsRequested() const
{
    return m_bStop.load();
}

bool CStopGate::IsAbandoned() const
{
    return m_bAbandon.load();
}

bool CStopGate::Pause(std::chrono::milliseconds pause)
{
    return PauseUntil(QDeadlineTimer(pause, Qt::PreciseTimer));
}

// One sleep on the stop's wake-up: the panels of a run pause side by side
// without taking a lock they share. The condition serves a gate the system
// gave no descriptor.
bool CStopGate::PauseUntil(const QDeadlineTimer& deadline)
{
    if (m_stopWake.Descriptor() >= 0) {
        CWakeSignal::SleepUntil(m_stopWake.Descriptor(), deadline);
        return !m_bStop;
    }
    QMutexLocker lock(&m_mutex);
    while (!m_bStop && !deadline.hasExpired())
        m_stopped.wait(&m_mutex, deadline);
    return !m_bStop;
}
