/*
 * Joins a stop flag of its own with an optional outside flag, which is read through a pointer and
 * so must outlive this object.
 */
#include "StopSignal.h"

#include <QDeadlineTimer>

CStopSignal::CStopSignal(const std::atomic_bool* pOutside)
    : m_pOutside(pOutside)
{
}

void CStopSignal::RequestStop()
{
    // Setting the flag under the mutex keeps a pause from missing the wake-up between its check
    // and its wait.
    const QMutexLocker lock(&m_mutex);
    m_bStop = true;
    m_stopped.wakeAll();
}

bool CStopSignal::StopRequested() const
{
    return m_bStop || (m_pOutside && m_pOutside->load());
}

bool CStopSignal::Pause(std::chrono::milliseconds pause)
{
    const QDeadlineTimer deadline(pause, Qt::PreciseTimer);
    QMutexLocker lock(&m_mutex);
    while (!StopRequested() && !deadline.hasExpired())
        m_stopped.wait(&m_mutex, deadline);
    return !StopRequested();
}

const std::atomic_bool& CStopSignal::Flag() const
{
    return m_bStop;
}
