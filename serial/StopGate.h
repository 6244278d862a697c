#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <chrono>

// One stop for the exchanges of a run: once it is requested, every pause
// ends at once and no port that shares the gate writes another line, while a
// line already on its way is finished (its reply read). Safe from any thread,
// not from a signal handler.
class CStopGate
{
public:
    void Request();
    bool IsRequested() const;
    // Waits the whole pause unless a stop comes first; false on a stop.
    bool Pause(std::chrono::milliseconds pause);

private:
    std::atomic<bool> m_bStop = false;
    QMutex m_mutex;
    QWaitCondition m_stopped;
};
