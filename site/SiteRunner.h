#pragma once

#include "StopGate.h"

#include <chrono>
#include <functional>

// Serves the panels of a site side by side: one thread a panel, at most
// m_nJobs at once, each blocking on its own port. A stop lets every panel
// finish the exchange it is in and start nothing after it: pauses end at
// once, and panels not yet begun are never begun.
class CSiteRunner
{
public:
    // nJobs 0 serves every panel at once.
    explicit CSiteRunner(int nJobs = 0);

    // Calls fnWork(i) for i in 0..nCount-1 on worker threads and returns once
    // every call has returned. After a stop the remaining indexes are skipped.
    void Run(int nCount, const std::function<void(int)>& fnWork);

    // Safe from any thread, not from a signal handler.
    void RequestStop();
    bool StopRequested() const;
    // The stop gate of every panel's port: it ends their pauses and holds
    // back their next lines.
    CStopGate& Gate();

private:
    int m_nJobs = 0;
    CStopGate m_gate;
};
