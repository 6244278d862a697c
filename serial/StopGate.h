#pragma once

#include "WakeSignal.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <chrono>

// The stop of the exchanges of a run, in two steps. Requested, every pause
// ends at once, no port that shares the gate writes another line, and a wait
// for a reply ends at once while nothing is arriving; a reply already
// arriving is read to its end. Abandoned, a reply being read ends at once
// too. Safe from any thread, not from a signal handler. The gate has a
// wake-up descriptor for each step, raised as the step comes: a port's wait
// polls the one that ends it beside the device and ends the moment that step
// comes.
class CStopGate
{
public:
    void Request();
    // Requests too.
    void Abandon();
    bool IsRequested() const;
    bool IsAbandoned() const;
    // Waits the whole pause unless a stop comes first; false on a stop.
    bool Pause(std::chrono::milliseconds pause);
    // Waits until end unless a stop comes first; false on a stop.
    bool PauseUntil(const QDeadlineTimer& end);
    // Readable once a stop has been requested (bReplyBegun false) or, for a
    // wait in a reply already arriving (bReplyBegun), once the run has been
    // abandoned; -1 when the system gave no descriptor, and waits look at
    // the stop in slices instead.
    int WakeDescriptor(bool bReplyBegun) const
    {
        return bReplyBegun ? m_abandonWake.Descriptor() : m_stopWake.Descriptor();
    }

private:
    std::atomic<bool> m_bStop = false;
    std::atomic<bool> m_bAbandon = false;
    QMutex m_mutex;
    QWaitCondition m_stopped;
    CWakeSignal m_stopWake;
    CWakeSignal m_abandonWake;
};
