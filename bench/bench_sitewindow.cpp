// Times Upload All in the site window (offscreen) to 8 and 32 simulated
// panels, each a tovik-sim of its own on a 9600-baud line with the real
// pauses, against the floor of one panel's upload (25 pauses, the wire and
// the quiet gap after each reply), while a 5 ms timer on the window's thread
// records how late its ticks come. Each with the traffic view closed (no
// port is traced) and open (every panel's events cross to the window as
// rows). Then the window closed while its 32 panels are mid-upload with the
// view open: how long the close takes, how soon the abandoned run has ended
// and how late the loop's ticks come meanwhile. Then one panel's upload,
// closed against open, a few times each.

#include "BenchQuick.h"
#include "PanelUpload.h"
#include "BenchProject.h"
#include "ProjectFile.h"
#include "Session.h"
#include "SimulatorProcesses.h"
#include "SiteDraft.h"
#include "SiteJob.h"
#include "SiteWindow.h"
#include "TickLateness.h"
#include "TrafficWindow.h"

#include <QApplication>
#include <QChildEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Milliseconds = CBenchProject::Milliseconds;

constexpr int kPanelCounts[] = {8, 32};
constexpr int kSingleRuns = 3;
constexpr int kQuickPanels = 2;
constexpr auto kQuickPause = std::chrono::milliseconds(5);
constexpr auto kTick = std::chrono::milliseconds(5);
constexpr double kWallGoal = 1.05;
constexpr auto kP99Goal = std::chrono::milliseconds(10);
constexpr auto kWorstGoal = std::chrono::milliseconds(16);
constexpr int kClosingPanels = 32;
constexpr auto kSettle = std::chrono::milliseconds(300);
// Long enough for every panel to be well into its upload.
constexpr auto kRunBeforeClose = std::chrono::seconds(3);
constexpr auto kQuickRunBeforeClose = std::chrono::milliseconds(300);
// An abandoned panel ends the line on the wire (about 45 ms at 9600 baud)
// and waits for nothing more.
constexpr auto kRunEndGoal = std::chrono::milliseconds(100);
constexpr auto kRunEndLimit = std::chrono::seconds(30);

struct Measured
{
    Milliseconds wall{0};
    Milliseconds p50{0};
    Milliseconds p99{0};
    Milliseconds max{0};
    Milliseconds maxAt{0};
    qsizetype nAcknowledged = 0;
    int nRows = 0;
};

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 1) + QStringLiteral(" ms");
}

// The benchmark's own site file: one it cannot read ends it.
CSiteDraft OpenedSite(const QString& strSite)
{
    CSiteFileError error;
    CSiteDraft site;
    if (!site.Open(strSite, error))
        qFatal("%s", qPrintable(error.Message()));
    return site;
}

// From Upload All to the window's end of the run.
Measured UploadAll(CSession& session, const QString& strSite, bool bViewOpen)
{
    CSiteDraft site = OpenedSite(strSite);
    session.m_traffic.Clear();
    CTrafficWindow view(session, nullptr);
    view.setVisible(bViewOpen);
    CSiteWindow window(session, std::move(site));
    window.show();
    // The windows' first paint is no part of the run: the user sees them
    // before starting it.
    QEventLoop shown;
    QTimer::singleShot(kSettle, &shown, &QEventLoop::quit);
    shown.exec();
    CTickLateness lateness(kTick);
    QEventLoop running;
    QObject::connect(&window, &CSiteWindow::RunFinished, &running, &QEventLoop::quit);
    QElapsedTimer elapsed;
    elapsed.start();
    lateness.Start();
    window.UploadAll();
    running.exec();
    lateness.Stop();
    Measured measured;
    measured.wall = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    measured.p50 = lateness.Percentile(0.5);
    measured.p99 = lateness.Percentile(0.99);
    measured.max = lateness.Max();
    measured.maxAt = lateness.MaxAt();
    measured.nAcknowledged = window.LastReport().OkCount();
    measured.nRows = session.m_traffic.rowCount();
    return measured;
}

void Report(QTextStream& out, int nPanels, bool bViewOpen, const Measured& measured, Milliseconds floor)
{
    out << nPanels << " panels, traffic view " << (bViewOpen ? "open:   " : "closed: ") << Ms(measured.wall)
        << ", " << QString::number(measured.wall / floor, 'f', 3) << " x the floor (goal: within "
        << QString::number(kWallGoal, 'f', 2) << "); loop lateness p50 " << Ms(measured.p50) << ", p99 "
        << Ms(measured.p99) << ", max " << Ms(measured.max) << " at " << Ms(measured.maxAt) << " (goal: p99 under " << Ms(kP99Goal) << ", max under "
        << Ms(kWorstGoal) << "); "
        << measured.nAcknowledged << " of " << nPanels << " acknowledged";
    if (bViewOpen)
        out << ", " << measured.nRows << " rows";
    out << Qt::endl;
}

// Calls fnGone once child has left parent (deleted): the signals of a run
// its window gave up are all disconnected, its destroyed() too.
class CChildGone : public QObject
{
public:
    CChildGone(QObject& parent, QObject* pChild, std::function<void()> fnGone)
        : m_parent(parent)
        , m_pChild(pChild)
        , m_fnGone(std::move(fnGone))
    {
        m_parent.installEventFilter(this);
    }
    ~CChildGone() override { m_parent.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::ChildRemoved && static_cast<QChildEvent*>(pEvent)->child() == m_pChild)
            m_fnGone();
        return false;
    }

private:
    QObject& m_parent;
    QObject* m_pChild;
    std::function<void()> m_fnGone;
};

struct Closing
{
    Milliseconds close{0};
    Milliseconds runEnded{0};
    Milliseconds p99{0};
    Milliseconds max{0};
};

// Upload All with the traffic view open, then the window closed (and
// deleted, as the user's close does) while every panel is mid-upload.
Closing CloseWhileRunning(CSession& session, const QString& strSite, std::chrono::milliseconds runFor)
{
    CSiteDraft site = OpenedSite(strSite);
    session.m_traffic.Clear();
    CTrafficWindow view(session, nullptr);
    view.setVisible(true);
    auto* pWindow = new CSiteWindow(session, std::move(site));
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->show();
    pWindow->UploadAll();
    QEventLoop running;
    QTimer::singleShot(runFor, &running, &QEventLoop::quit);
    running.exec();
    CSiteJob* pRun = nullptr;
    for (CSiteJob* pJob : session.m_runs.findChildren<CSiteJob*>()) {
        if (pJob->IsRunning())
            pRun = pJob;
    }
    if (!pRun)
        qFatal("bench_sitewindow: the run ended before its window closed");
    // Closed from within the loop, as the user closes it, so that the
    // window is deleted in it too; the run, given up, is deleted once it
    // has ended.
    QEventLoop ending;
    const CChildGone gone(session.m_runs, pRun, [&ending] { ending.quit(); });
    QTimer::singleShot(kRunEndLimit, &ending, &QEventLoop::quit);
    CTickLateness lateness(kTick);
    Closing closing;
    QElapsedTimer elapsed;
    QTimer::singleShot(0, pWindow, [&] {
        elapsed.start();
        lateness.Start();
        pWindow->close();
        closing.close = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    });
    ending.exec();
    closing.runEnded = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    lateness.Stop();
    closing.p99 = lateness.Percentile(0.99);
    closing.max = lateness.Max();
    return closing;
}

void Report(QTextStream& out, int nPanels, const Closing& closing)
{
    out << nPanels << " panels mid-upload, traffic view open, window closed: close " << Ms(closing.close)
        << " (goal: under " << Ms(kWorstGoal) << "), run ended after " << Ms(closing.runEnded) << " (goal: under "
        << Ms(kRunEndGoal) << "); loop lateness p99 " << Ms(closing.p99) << ", max " << Ms(closing.max)
        << " (goal: p99 under " << Ms(kP99Goal) << ", max under " << Ms(kWorstGoal) << ")" << Qt::endl;
}

QString Summary(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return QStringLiteral("min %1, median %2, max %3")
        .arg(Ms(Milliseconds(runs.front())), Ms(Milliseconds(runs[runs.size() / 2])), Ms(Milliseconds(runs.back())));
}

bool StartSite(CSimulatorProcesses& simulators, int nPanels, const QString& strSite)
{
    if (simulators.Start(nPanels) && simulators.WriteSite(strSite, QStringLiteral("room.tvk")))
        return true;
    QTextStream(stderr) << "bench_sitewindow: cannot start the simulated panels" << Qt::endl;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    const std::vector<int> panelCounts = bQuick ? std::vector<int>{kQuickPanels} : std::vector<int>(std::begin(kPanelCounts), std::end(kPanelCounts));
    const int nSingleRuns = bQuick ? 1 : kSingleRuns;
    if (bQuick)
        CPanelUpload::SetPause(kQuickPause);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const CProject project = CBenchProject::Room();
    if (!CProjectFile::SaveProject(dir.filePath(QStringLiteral("room.tvk")), project).Succeeded())
        return 1;
    const Milliseconds floor = CBenchProject::UploadFloor(project);
    CSession session;
    out << "site window Upload All of a 25-line project, each panel a tovik-sim with 9600 baud wire emulation, "
        << QGuiApplication::platformName() << "\nfloor of one upload: " << Ms(floor) << Qt::endl;
    for (int nPanels : panelCounts) {
        CSimulatorProcesses simulators;
        const QString strSite = dir.filePath(QStringLiteral("site-%1.site").arg(nPanels));
        if (!StartSite(simulators, nPanels, strSite))
            return 1;
        for (bool bViewOpen : {false, true})
            Report(out, nPanels, bViewOpen, UploadAll(session, strSite, bViewOpen), floor);
    }
    {
        const int nPanels = bQuick ? kQuickPanels : kClosingPanels;
        CSimulatorProcesses simulators;
        const QString strSite = dir.filePath(QStringLiteral("closing-%1.site").arg(nPanels));
        if (!StartSite(simulators, nPanels, strSite))
            return 1;
        Report(out, nPanels, CloseWhileRunning(session, strSite, bQuick ? kQuickRunBeforeClose : kRunBeforeClose));
    }
    CSimulatorProcesses single;
    const QString strSite = dir.filePath(QStringLiteral("site-1.site"));
    if (!StartSite(single, 1, strSite))
        return 1;
    std::vector<double> closed;
    std::vector<double> open;
    for (int nRun = 0; nRun < nSingleRuns; ++nRun) {
        closed.push_back(UploadAll(session, strSite, false).wall.count());
        open.push_back(UploadAll(session, strSite, true).wall.count());
    }
    out << "one panel, " << nSingleRuns << " runs each: traffic view closed " << Summary(closed) << "; open "
        << Summary(open) << Qt::endl;
    return 0;
}
