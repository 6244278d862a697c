#pragma once

#include "ExchangeContext.h"
#include "SerialPort.h"
#include "SiteCheck.h"
#include "SiteProjects.h"
#include "SiteRunner.h"
#include "SiteUpload.h"
#include "SiteVerify.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTime>

#include <memory>
#include <vector>

// One upload, check or verification of a site's panels for a window: CSiteUpload or
// CSiteCheck through a CSiteRunner, as the command line runs them, but on a
// thread of their own, so the caller's thread goes on serving its events.
// Every change of a panel's state arrives as a queued signal on the job's
// thread, and Finished after the last of them. Traced, every panel's port
// reports what it writes, reads and waits for the same way. A window that
// goes during a run gives its job up (Release) to the object that owns it
// below the windows (the session): the panels end in the background and the
// window's thread never waits for them.
class CSiteJob : public QObject
{
    Q_OBJECT

public:
    explicit CSiteJob(QObject* pParent = nullptr);
    // Abandons a run and waits for it: each panel ends at once and closes
    // its port.
    ~CSiteJob() override;

    // The projects were loaded and checked before; the job keeps them for
    // the run. The context is the run's: its stop, time-outs, language and
    // holder (its trace is the job's, see SetTraced). Refused (false) while
    // a run goes on.
    bool StartUpload(std::unique_ptr<CSiteProjects> pProjects, const CExchangeContext& context);
    bool StartCheck(const QStringList& ports, const CExchangeContext& context);
    // Each panel's commands read back and set against its project.
    bool StartVerify(std::unique_ptr<CSiteProjects> pProjects, const CExchangeContext& context);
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

    // The last run's, once Finished has come.
    const std::vector<CSitePanelUpload>& UploadResults() const { return m_uploads; }
    const std::vector<CSitePanelCheck>& CheckResults() const { return m_checks; }
    const std::vector<CSitePanelVerify>& VerifyResults() const { return m_verifies; }

Q_SIGNALS:
    void UploadProgress(int nPanel, const CSitePanelUpload& state);
    void CheckProgress(int nPanel, const CSitePanelCheck& state);
    void VerifyProgress(int nPanel, const CSitePanelVerify& state);
    // Emitted on the panel's thread, so a receiver on another thread takes
    // it as a queued call and the panel never waits for it. nSinceStart
    // counts milliseconds from the panel's start.
    void Traced(int nPanel, const QTime& time, qint64 nSinceStart, const CSerialPort::TraceNote& note);
    void Finished();

private:
    bool Start(const CExchangeContext& context, const std::function<void()>& fnRun);
    void End();

    std::unique_ptr<CSiteRunner> m_pRunner;
    std::unique_ptr<CSiteProjects> m_pProjects;
    std::unique_ptr<QThread> m_pThread;
    std::vector<CSitePanelUpload> m_uploads;
    std::vector<CSitePanelCheck> m_checks;
    std::vector<CSitePanelVerify> m_verifies;
    bool m_bTraced = false;
    bool m_bReleased = false;
};
