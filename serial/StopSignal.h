#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <chrono>

// Tells exchanges running on other threads to stop: each looks at it before
// its next step, and a pause waited on it ends at once.
class CStopSignal
{
public:
    CStopSignal() = default;
    // Also stops once *pOutside turns true (a Cancel button's flag). Nothing
    // wakes a pause for that flag, so it is seen when the pause ends.
    explicit CStopSignal(const std::atomic_bool* pOutside);

    CStopSignal(const CStopSignal&) = delete;
    CStopSignal& operator=(const CStopSignal&) = delete;

    // Safe from any thread, not from a signal handler.
    void RequestStop();
    bool StopRequested() const;
    // Waits the whole pause unless a stop comes first; false on a stop.
    bool Pause(std::chrono::milliseconds pause);
    // Turns true with RequestStop: for a port whose read in progress a stop
    // should abandon too (CSerialPort::SetAbortFlag).
    const std::atomic_bool& Flag() const;

private:
    std::atomic_bool m_bStop = false;
    const std::atomic_bool* m_pOutside = nullptr;
    QMutex m_mutex;
    QWaitCondition m_stopped;
};
