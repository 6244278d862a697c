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

bool CSiteJob::StartUpload(std::unique_ptr<CSiteProjects> pProjects, const CExchangeContext& context)
{
    if (IsRunning())
        return false;
    m_pProjects = std::move(pProjects);
    m_uploads.clear();
    return Start(context, [this] {
        m_uploads = CSiteUpload::Run(m_pProjects->Panels(), *m_pRunner, [this](int nPanel, const CSitePanelUpload& state) {
            Q_EMIT UploadProgress(nPanel, state);
        });
    });
}

bool CSiteJob::StartCheck(const QStringList& ports, const CExchangeContext& context)
{
    if (IsRunning())
        return false;
    m_checks.clear();
    return Start(context, [this, ports] {
        m_checks = CSiteCheck::Run(ports, *m_pRunner, [this](int nPanel, const CSitePanelCheck& state) {
            Q_EMIT CheckProgress(nPanel, state);
        });
    });
}

bool CSiteJob::StartVerify(std::unique_ptr<CSiteProjects> pProjects, const CExchangeContext& context)
{
    if (IsRunning())
        return false;
    m_pProjects = std::move(pProjects);
    m_verifies.clear();
    return Start(context, [this] {
        m_verifies = CSiteVerify::Run(m_pProjects->Panels(), *m_pRunner, [this](int nPanel, const CSitePanelVerify& state) {
            Q_EMIT VerifyProgress(nPanel, state);
        });
    });
}

bool CSiteJob::Start(const CExchangeContext& context, const std::function<void()>& fnRun)
{
    m_pRunner = std::make_unique<CSiteRunner>(0, context);
    if (m_bTraced) {
        m_pRunner->SetPanelTrace([this](int nPanel) -> CSerialPort::TraceFunction {
            QElapsedTimer began;
            began.start();
            return [this, nPanel, began](const CSerialPort::TraceNote& note) {
                Q_EMIT Traced(nPanel, QTime::currentTime(), began.elapsed(), note);
            };
        });
    }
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
    m_pThread->wait();
    m_pThread.reset();
    m_pProjects.reset();
    if (m_bReleased) {
        deleteLater();
        return;
    }
    Q_EMIT Finished();
}
