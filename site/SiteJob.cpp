#include "SiteJob.h"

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
    return Start([this] {
        m_uploads = CSiteUpload::Run(m_pProjects->Panels(), *m_pRunner, {},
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
    return Start([this, ports] {
        m_checks = CSiteCheck::Run(ports, *m_pRunner, {}, [this](int nPanel, const CSitePanelCheck& state) {
            Q_EMIT CheckProgress(nPanel, state);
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
