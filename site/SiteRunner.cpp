/*
 * Serves the panels from a pool of threads that draw the next index from one shared atomic
 * counter, so a slow panel holds up its own thread alone. The outcomes' slots exist before the
 * first thread starts, and each index writes to its own slot, so the workers need no lock. Run
 * blocks the calling thread until the pool has ended.
 */
#include "SiteRunner.h"

#include "OpenFiles.h"
#include "SerialPort.h"

#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

CSiteRunner::CSiteRunner(int nJobs, CExchangeContext context)
    : m_nJobs(nJobs)
    , m_context(std::move(context))
{
}

const std::vector<CPanelOutcome>& CSiteRunner::Run(const CPanelJob& job, const std::vector<CPanelJob::Panel>& panels,
                                                   const ProgressFunction& fnProgress)
{
    m_outcomes.assign(panels.size(), CPanelOutcome());
    RunEach(int(panels.size()), [&](int nPanel) {
        CSerialPort port(PanelContext(nPanel));
        m_outcomes[size_t(nPanel)] = job.Serve(port, panels[size_t(nPanel)], [&](const CPanelOutcome& outcome) {
            if (fnProgress)
                fnProgress(nPanel, outcome);
        });
    });
    return m_outcomes;
}

int CSiteRunner::PoolSize(int nPanels) const
{
    if (m_nJobs > 0)
        return std::min(m_nJobs, nPanels);
    // Without a cap, 200 panels and room for 60 give 60 threads; no panels still give one, which
    // finds nothing to do.
    return std::max(1, std::min({nPanels, kMostThreads, DescriptorRoom()}));
}

int CSiteRunner::DescriptorRoom()
{
    // A limit of 1024 with 24 descriptors in use leaves 936 after the reserve, room for 312
    // panels; a shortage still gives 1.
    const long nFree = COpenFiles::Limit() - COpenFiles::InUse() - kReservedDescriptors;
    return int(std::clamp<long>(nFree / kDescriptorsPerPanel, 1, std::numeric_limits<int>::max()));
}

void CSiteRunner::RunEach(int nCount, const std::function<void(int)>& fnWork)
{
    const int nThreads = PoolSize(nCount);
    std::atomic<int> nNext = 0;
    const auto fnServe = [&] {
        for (int i = nNext++; i < nCount && !StopRequested(); i = nNext++)
            fnWork(i);
    };
    // QThreads, so that the ports' socket notifiers have a thread they know.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < nThreads; ++i) {
        threads.emplace_back(QThread::create(fnServe));
        threads.back()->start();
    }
    // The threads hold references to nNext and nCount on this stack, so all of them must end
    // before the return.
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
}

void CSiteRunner::RequestStop()
{
    m_context.RequestStop();
}

void CSiteRunner::Abandon()
{
    m_context.Abandon();
}

bool CSiteRunner::StopRequested() const
{
    return m_context.StopRequested();
}

CExchangeContext CSiteRunner::PanelContext(int nPanel) const
{
    if (!m_fnPanelTrace)
        return m_context;
    return m_context.WithTrace(m_fnPanelTrace(nPanel));
}
