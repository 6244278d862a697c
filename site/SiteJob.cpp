/*
 * Runs a site's panels on a worker thread and reports to the job's own thread by signals. Start()
 * sets up the runner and its trace before the thread begins; the worker's last act is to queue
 * End(), which joins the thread and then either emits Finished or deletes a released job. The
 * runner outlives the thread, so Results() can still read its outcomes.
 */
#include "SiteJob.h"

#include <QElapsedTimer>

CSiteJob::CSiteJob(QObject* pParent)
    : QObject(pParent)
{
}

CSiteJob::~CSiteJob()
{
    if (!m_pThread)
        return;
    m_pRunner->Abandon();
    m_pThread->wait();
}

bool CSiteJob::Start(std::shared_ptr<const CPanelJob> pJob, std::unique_ptr<CSiteProjects> pPanels,
                     const CExchangeContext& context)
{
    // The thread pointer is cleared only in End(), so the runner cannot be replaced while that
    // call is still queued.
    if (IsRunning())
        return false;
    m_pJob = std::move(pJob);
    m_pPanels = std::move(pPanels);
    m_pRunner = std::make_unique<CSiteRunner>(0, context);
    TracePanels();
    m_pThread.reset(QThread::create([this] {
        m_pRunner->Run(*m_pJob, m_pPanels->Panels(), [this](int nPanel, const CPanelOutcome& outcome) {
            Q_EMIT Progress(nPanel, outcome);
        });
        // After every progress signal the panels' threads have posted.
        QMetaObject::invokeMethod(this, &CSiteJob::End, Qt::QueuedConnection);
    }));
    m_pThread->start();
    return true;
}

void CSiteJob::TracePanels()
{
    if (!m_bTraced)
        return;
    m_pRunner->SetPanelTrace([this](int nPanel) -> CSerialPort::TraceFunction {
        QElapsedTimer began;
        began.start();
        // The started timer is copied into the panel's own trace function, so each panel counts
        // from its own start.
        return [this, nPanel, began](const CSerialPort::TraceNote& note) {
            Q_EMIT Traced(nPanel, QTime::currentTime(), began.elapsed(), note);
        };
    });
}

const std::vector<CPanelOutcome>& CSiteJob::Results() const
{
    static const std::vector<CPanelOutcome> kNone;
    return m_pRunner ? m_pRunner->Outcomes() : kNone;
}

void CSiteJob::Stop()
{
    if (m_pRunner)
        m_pRunner->RequestStop();
}

void CSiteJob::Abandon()
{
    if (m_pRunner)
        m_pRunner->Abandon();
}

void CSiteJob::Release()
{
    // Whoever listened has gone; the end only deletes.
    disconnect();
    m_bReleased = true;
    if (!IsRunning()) {
        deleteLater();
        return;
    }
    Abandon();
}

void CSiteJob::End()
{
    // End() may arrive before the worker has quite returned, and a QThread must not be destroyed
    // while it runs.
    m_pThread->wait();
    m_pThread.reset();
    m_pPanels.reset();
    if (m_bReleased) {
        deleteLater();
        return;
    }
    Q_EMIT Finished();
}
