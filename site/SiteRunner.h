#pragma once

#include "ExchangeContext.h"

#include <chrono>
#include <functional>

// Serves the panels of a site side by side: one thread a panel, at most
// m_nJobs at once, each blocking on its own port. The run's context is
// every panel's, each with a trace of its own; its stop lets every panel
// finish the exchange it is in and start nothing after it: pauses and waits
// for a reply end at once, and panels not yet begun are never begun.
class CSiteRunner
{
public:
    using PanelTrace = std::function<CPortTrace::Function(int nPanel)>;

    // nJobs 0 serves every panel at once.
    explicit CSiteRunner(int nJobs = 0, CExchangeContext context = CExchangeContext());

    // Calls fnWork(i) for i in 0..nCount-1 on worker threads and returns once
    // every call has returned. After a stop the remaining indexes are skipped.
    void Run(int nCount, const std::function<void(int)>& fnWork);

    // Safe from any thread, not from a signal handler.
    void RequestStop();
    // A reply being read ends at once too.
    void Abandon();
    bool StopRequested() const;
    // How each panel's port is traced; nothing traces none.
    void SetPanelTrace(PanelTrace fnTrace) { m_fnPanelTrace = std::move(fnTrace); }
    // The context of panel nPanel's port: the run's, traced as that panel.
    CExchangeContext PanelContext(int nPanel) const;

private:
    int m_nJobs = 0;
    CExchangeContext m_context;
    PanelTrace m_fnPanelTrace;
};
