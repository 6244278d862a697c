#pragma once

#include "ExchangeContext.h"
#include "PanelJob.h"

#include <functional>
#include <vector>

// Serves the panels of a site side by side from a pool of threads, each
// serving one panel after another and blocking on that panel's port. The
// pool holds m_nJobs threads when given, else as many as the panels up to
// kMostThreads and to what the open-file limit leaves room for: beyond that
// the panels are served in waves. The run's context is
// every panel's, each with a trace of its own; its stop lets every panel
// finish the exchange it is in and start nothing after it: pauses and waits
// for a reply end at once, and panels not yet begun are never begun.
class CSiteRunner
{
public:
    using PanelTrace = std::function<CPortTrace::Function(int nPanel)>;
    // Called on the panel's own thread at every change of its outcome.
    using ProgressFunction = std::function<void(int nPanel, const CPanelOutcome& outcome)>;

    // What a panel on the wire holds: its device, the lock file Qt keeps
    // open beside it, and its thread's wake-up descriptor.
    static constexpr int kDescriptorsPerPanel = 3;
    // Kept free for everything else the program opens meanwhile.
    static constexpr long kReservedDescriptors = 64;
    // Panels mostly wait on a 9600-baud line, so far more of them run at
    // once than there are cores; a thread costs its stack and a descriptor.
    static constexpr int kMostThreads = 512;

    // nJobs 0 serves as many panels at once as the machine allows.
    explicit CSiteRunner(int nJobs = 0, CExchangeContext context = CExchangeContext());

    // The job done to every panel, each on a port of its own made from
    // PanelContext; returns once every panel has ended. After a stop the
    // panels not yet begun are left Waiting.
    const std::vector<CPanelOutcome>& Run(const CPanelJob& job, const std::vector<CPanelJob::Panel>& panels,
                                          const ProgressFunction& fnProgress);
    // How many panels of nPanels are served at once: fewer than nPanels
    // means waves.
    int PoolSize(int nPanels) const;
    // The cap given, 0 when none.
    int Jobs() const { return m_nJobs; }
    // How many panels the open-file limit leaves room for at once, with
    // what the process holds now.
    static int DescriptorRoom();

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
