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
    m_pRunner->RequestStop();
    m_pThread->wait();
}

bool CSiteJob::StartUpload(std::unique_ptr<CSiteProjects> pProjects)
{
    if (IsRunning())
        return false;
    m_pProjects = std::move(pProjects);
    m_uploads.clear();
    return Start([this, fnPrepare = Preparer()] {
        m_uploads = CSiteUpload::Run(m_pProjects->Panels(), *m_pRunner, fnPrepare,
                                     [this](int nPanel, const CSitePanelUpload& state) {
                                         Q_EMIT UploadProgress(nPanel, state);
                                     });
    });
}

bool CSiteJob::StartCheck(const QStringList& ports)
{
    if (IsRunning())
        return false;
    m_checks.clear();
    return Start([this, ports, fnPrepare = Preparer()] {
        m_checks = CSiteCheck::Run(ports, *m_pRunner, fnPrepare, [this](int nPanel, const CSitePanelCheck& state) {
            Q_EMIT CheckProgress(nPanel, state);
        });
    });
}

bool CSiteJob::StartVerify(std::unique_ptr<CSiteProjects> pProjects)
{
    if (IsRunning())
        return false;
    m_pProjects = std::move(pProjects);
    m_verifies.clear();
    return Start([this, fnPrepare = Preparer()] {
        m_verifies = CSiteVerify::Run(m_pProjects->Panels(), *m_pRunner, fnPrepare,
                                      [this](int nPanel, const CSitePanelVerify& state) {
                                          Q_EMIT VerifyProgress(nPanel, state);
                                      });
    });
}

bool CSiteJob::Start(const std::function<void()>& fnRun)
{
    m_pRunner = std::make_unique<CSiteRunner>();
    m_pThread.reset(QThread::create([this, fnRun] {
        fnRun();
        // After every progress signal the panels' threads have posted.
        QMetaObject::invokeMethod(this, &CSiteJob::End, Qt::QueuedConnection);
    }));
    m_pThread->start();
    return true;
}

std::function<void(int, CSerialPort&)> CSiteJob::Preparer()
{
    if (!m_bTraced)
        return {};
    return [this](int nPanel, CSerialPort& port) {
        QElapsedTimer began;
        began.start();
        port.SetTrace([this, nPanel, began](const CSerialPort::TraceNote& note) {
            Q_EMIT Traced(nPanel, QTime::currentTime(), began.elapsed(), note);
        });
    };
}

void CSiteJob::Stop()
{
    if (m_pRunner)
        m_pRunner->RequestStop();
}

void CSiteJob::End()
{
    m_pThread->wait();
    m_pThread.reset();
    m_pProjects.reset();
    Q_EMIT Finished();
}
