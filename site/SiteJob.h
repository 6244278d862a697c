#pragma once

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
// reports what it writes, reads and waits for the same way.
class CSiteJob : public QObject
{
    Q_OBJECT

public:
    explicit CSiteJob(QObject* pParent = nullptr);
    // Stops a run and waits for it: each panel ends the line it is on.
    ~CSiteJob() override;

    // The projects were loaded and checked before; the job keeps them for
    // the run. Refused (false) while a run goes on.
    bool StartUpload(std::unique_ptr<CSiteProjects> pProjects);
    bool StartCheck(const QStringList& ports);
    // Each panel's commands read back and set against its project.
    bool StartVerify(std::unique_ptr<CSiteProjects> pProjects);
    // Ends every pause at once; no panel sends a further line.
    void Stop();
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
    bool Start(const std::function<void()>& fnRun);
    std::function<void(int, CSerialPort&)> Preparer();
    void End();

    std::unique_ptr<CSiteRunner> m_pRunner;
    std::unique_ptr<CSiteProjects> m_pProjects;
    std::unique_ptr<QThread> m_pThread;
    std::vector<CSitePanelUpload> m_uploads;
    std::vector<CSitePanelCheck> m_checks;
    std::vector<CSitePanelVerify> m_verifies;
    bool m_bTraced = false;
};
