#pragma once

#include "ExchangeContext.h"
#include "PanelJob.h"
#include "SerialPort.h"
#include "SiteProjects.h"
#include "SiteRunner.h"

#include <QObject>
#include <QThread>
#include <QTime>

#include <memory>
#include <vector>

// One run of a site's panels for a window: a panel job through a CSiteRunner,
// as the command line runs it, but on a thread of its own, so the caller's
// thread goes on serving its events. Every change of a panel's outcome
// arrives as a queued signal on the job's thread, and Finished after the
// last of them. Traced, every panel's port reports what it writes, reads and
// waits for the same way. A window that goes during a run gives its job up
// (Release) to the object that owns it below the windows (the session): the
// panels end in the background and the window's thread never waits for them.
class CSiteJob : public QObject
{
    Q_OBJECT

public:
    explicit CSiteJob(QObject* pParent = nullptr);
    // Abandons a run and waits for it: each panel ends at once and closes
    // its port.
    ~CSiteJob() override;

    // The panels (and their projects, read and checked before) are kept for
    // the run. The context is the run's: its stop, time-outs and
    // holder (its trace is the job's, see SetTraced). Refused (false) while
    // a run goes on.
    bool Start(std::shared_ptr<const CPanelJob> pJob, std::unique_ptr<CSiteProjects> pPanels,
               const CExchangeContext& context);
    // Ends every pause and every wait for a reply with nothing arriving at
    // once; no panel sends a further line.
    void Stop();
    // A reply being read ends at once too.
    Q_INVOKABLE void Abandon();
    // Given up by its window: abandoned, and deleted once the run has ended
    // (at once when none runs). Nothing is reported from then on.
    void Release();
    // Whether the runs started from now on trace their ports; untraced, a
    // port has no trace at all.
    void SetTraced(bool bTraced) { m_bTraced = bTraced; }
    bool IsRunning() const { return m_pThread != nullptr; }

    // The last run's job (nothing before the first), and its outcomes, one
    // a panel, once Finished has come.
    const CPanelJob* Job() const { return m_pJob.get(); }
    const std::vector<CPanelOutcome>& Results() const;

Q_SIGNALS:
    // One panel's outcome changed.
    void Progress(int nPanel, const CPanelOutcome& outcome);
    // Emitted on the panel's thread, so a receiver on another thread takes
    // it as a queued call and the panel never waits for it. nSinceStart
    // counts milliseconds from the panel's start.
    void Traced(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note);
    void Finished();

private:
    void TracePanels();
    void End();

    std::unique_ptr<CSiteRunner> m_pRunner;
    std::shared_ptr<const CPanelJob> m_pJob;
    std::unique_ptr<CSiteProjects> m_pPanels;
    std::unique_ptr<QThread> m_pThread;
    bool m_bTraced = false;
    bool m_bReleased = false;
};
