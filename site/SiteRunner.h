#pragma once

#include "ExchangeContext.h"
#include "PanelJob.h"

#include <functional>
#include <vector>

// Serves the panels of a site side by side: one thread a panel, at most
// m_nJobs at once, each blocking on its own port. The run's context is
// every panel's, each with a trace of its own; its stop lets every panel
// finish the exchange it is in and start nothing after it: pauses and waits
// for a reply end at once, and panels not yet begun are never begun.
class CSiteRunner
{
public:
    using PanelTrace = std::function<CPortTrace::Function(int nPanel)>;
    // Called on the panel's own thread at every change of its outcome.
    using ProgressFunction = std::function<void(int nPanel, const CPanelOutcome& outcome)>;

    // nJobs 0 serves every panel at once.
    explicit CSiteRunner(int nJobs = 0, CExchangeContext context = CExchangeContext());

    // The job done to every panel, each on a port of its own made from
    // PanelContext; returns once every panel has ended. After a stop the
    // panels not yet begun are left Waiting.
    const std::vector<CPanelOutcome>& Run(const CPanelJob& job, const std::vector<CPanelJob::Panel>& panels,
                                          const ProgressFunction& fnProgress);
    // Every panel's outcome, one a panel in the order given to Run(): the
    // run's, for its caller once Run() has returned.
    const std::vector<CPanelOutcome>& Outcomes() const { return m_outcomes; }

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
    // Calls fnWork(i) for i in 0..nCount-1 on worker threads and returns once
    // every call has returned. After a stop the remaining indexes are skipped.
    void RunEach(int nCount, const std::function<void(int)>& fnWork);

    int m_nJobs = 0;
    CExchangeContext m_context;
    PanelTrace m_fnPanelTrace;
    std::vector<CPanelOutcome> m_outcomes;
};
