/*
 * Joins the port state, the exchanges and the traffic log for the window. A probe runs from
 * StartProbe through its own thread to TakeProbe, which arrives as a queued call, stores the
 * findings, may select a port and then tells the callbacks. Requests made during a probe are
 * remembered in flags and served by the next one. The traffic log gets rows from the exchanges'
 * signals and from NoteVerdict while recording is on.
 */
#include "Session.h"

#include "PortFailureText.h"

#include <utility>

CSession::CSession()
{
    MakeCurrent();
    QObject::connect(&m_exchanges, &CExchangeController::Started, &m_traffic, [this] { NoteExchangeStart(); });
    QObject::connect(&m_exchanges, &CExchangeController::Traffic, &m_traffic, [this](CTrafficRow row) {
        // Nothing changes the port while an exchange runs.
        row.m_strPort = m_strPort;
        m_traffic.Append(std::move(row));
    });
}

// A probe still running is waited for (it tries each port at most for one
// connection's time-out); its findings are no longer wanted.
CSession::~CSession()
{
    if (m_pProbe) {
        m_pProbe->disconnect();
        // Destroying a QThread that is still running would abort the program, so the thread is
        // joined before m_pProbe goes.
        m_pProbe->wait();
    }
    AbandonRuns();
}

void CSession::AbandonRuns()
{
    for (QObject* pRun : m_runs.children())
        QMetaObject::invokeMethod(pRun, "Abandon", Qt::DirectConnection);
}

void CSession::RecordTraffic(bool bRecording)
{
    m_exchanges.SetRecording(bRecording);
}

void CSession::NoteExchangeStart()
{
    m_exchangeBegan.start();
    if (m_exchanges.IsRecording())
        m_traffic.AppendPort(m_strPort, m_strPort);
}

void CSession::NoteVerdict(const QString& strVerdict, bool bFailed)
{
    if (!m_exchanges.IsRecording())
        return;
    CTrafficRow row;
    row.m_kind = CTrafficRow::Kind::Verdict;
    row.m_time = QTime::currentTime();
    // A timer never started has no meaningful elapsed time, so a verdict before the first exchange
    // gets 0.
    row.m_nSinceStart = m_exchangeBegan.isValid() ? m_exchangeBegan.elapsed() : 0;
    row.m_strPort = m_strPort;
    row.m_strNote = strVerdict;
    row.m_bFailed = bFailed;
    m_traffic.Append(std::move(row));
}

int CSession::ComPortNumber() const
{
    return CPortMap::PortNumber(m_strPort);
}

void CSession::SelectComPort(int nPort)
{
    m_strPort = CPortMap::PortName(nPort);
}

void CSession::EnableOnlyPort(int nPort)
{
    // With port 3 the flags become 0, 0, 1, 0, 0; a number outside the range greys them all.
    for (int n = 1; n <= CPortMap::kPortCount; ++n)
        m_bComEnabled[n - 1] = n == nPort ? 1 : 0;
    // Makes the count differ from the one a running probe noted at its start, which is how
    // TakeProbe recognises old findings.
    ++m_nPortChoices;
}

void CSession::ProbePorts()
{
    if (IsProbing()) {
        m_bProbeAgain = true;
        return;
    }
    StartProbe();
}

void CSession::ProbeAndSelectPort()
{
    // Must be set before the call below, because StartProbe takes the flag over as it begins.
    m_bSelectAtNextProbe = true;
    ProbePorts();
}

bool CSession::IsProbing() const
{
    return m_bProbing;
}

void CSession::StartProbe()
{
    m_bProbeAgain = false;
    // Moves the request to this probe and clears it for the next, so one request does not select
    // twice.
    m_bSelectWhenProbed = std::exchange(m_bSelectAtNextProbe, false);
    m_bProbing = true;
    m_nChoicesAtProbe = m_nPortChoices;
    MarkChecking();
    // The thread before, if any, has ended: this one starts from its end.
    if (m_pProbe)
        m_pProbe.release()->deleteLater();
    // Shared by the thread and the finished handler: the thread writes it before it ends, and the
    // window's thread reads it only afterwards.
    auto pStatuses = std::make_shared<CPortProbe::Statuses>();
    m_pProbe.reset(QThread::create([pStatuses] { *pStatuses = CPortProbe::Run(); }));
    QObject::connect(m_pProbe.get(), &QThread::finished, m_pProbe.get(),
                     [this, pStatuses] { TakeProbe(*pStatuses); }, Qt::QueuedConnection);
    m_pProbe->start();
}

// What the environment or "Other..." names is known at once; a network
// address not tried before says it is being checked until the probe has
// tried it (a device is tried in no time).
void CSession::MarkChecking()
{
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        const std::optional<QString> strNamed = CPortMap::Named(nPort);
        if (!strNamed || *strNamed == m_portSummaries[nPort - 1])
            continue;
        m_portSummaries[nPort - 1] = *strNamed;
        m_bPortChecking[nPort - 1] = CPortMap::IsNetworkAddress(*strNamed);
    }
}

void CSession::TakeProbe(const CPortProbe::Statuses& statuses)
{
    // If the probe started at count 2 and EnableOnlyPort has since made it 3, the summaries are
    // still taken, but the enabled flags and the selection stay untouched.
    const bool bCurrent = m_nChoicesAtProbe == m_nPortChoices;
    for (const CPortStatus& status : statuses) {
        m_portSummaries[status.m_nPort - 1] = status.Summary();
        m_bPortChecking[status.m_nPort - 1] = false;
        // A port without a result for opening is greyed like one that failed to open.
        if (bCurrent)
            m_bComEnabled[status.m_nPort - 1] = status.m_bOpened.value_or(false) ? 1 : 0;
    }
    if (bCurrent && m_bSelectWhenProbed) {
        for (int nPort = 1; nPort <= CPortMap::kPortCount && !HasPort(); ++nPort) {
            if (m_bComEnabled[nPort - 1])
                SelectComPort(nPort);
        }
    }
    m_bSelectWhenProbed = false;
    m_bProbing = false;
    // This sets m_bProbing again, so the callbacks below can find IsProbing true. The old thread
    // object is given up with deleteLater because this very handler runs as a call to it.
    if (m_bProbeAgain)
        StartProbe();
    if (m_fnPortsProbed)
        m_fnPortsProbed();
    std::erase_if(m_portWatchers, [](const auto& watcher) { return watcher.first.isNull(); });
    // Goes through a copy, since a callback may add a watcher and so move the vector's storage.
    // The pointer is tested again because an earlier callback may have destroyed a later context.
    for (const auto& watcher : std::vector(m_portWatchers)) {
        if (!watcher.first.isNull())
            watcher.second();
    }
}

void CSession::WatchPortsProbed(const QObject* pContext, std::function<void()> fn)
{
    m_portWatchers.emplace_back(pContext, std::move(fn));
}
