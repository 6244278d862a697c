#include "LoggingSimulator.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "SiteCheck.h"
#include "SiteRunner.h"
#include "SiteUpload.h"
#include "UploadFixtures.h"
#include "UploadPlan.h"

#include <QMutex>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kShortPause = 5ms;

CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 300ms;
    return timeouts;
}

CProject NumberedProject(const QByteArray& strTag)
{
    CProject project = CUploadFixtures::NumberedProject(strTag);
    project.m_keys[19].m_strCommand2 = strTag + "-DOWN";
    project.m_keys[20].m_strCommand2 = strTag + "-UP";
    return project;
}


using Simulators = std::vector<std::unique_ptr<CLoggingSimulator>>;

Simulators StartSimulators(const QList<QStringList>& options)
{
    Simulators simulators;
    for (const QStringList& panelOptions : options)
        simulators.push_back(std::make_unique<CLoggingSimulator>(panelOptions));
    return simulators;
}

} // namespace

// Uploads and checks served side by side, against several simulated panels.
class TestSiteUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyPanelGetsItsOwnProject();
    void jobsCapHowManyRunAtOnce();
    void stopEndsEveryPanelBeforeItsNextLine_data();
    void stopEndsEveryPanelBeforeItsNextLine();
    void stopEndsALongPauseAtOnce();
    void splitLineSendsNothing();
    void checkAsksEveryPanel();
};

void TestSiteUpload::init()
{
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CPanelUpload::SetPause(kShortPause);
}

void TestSiteUpload::cleanup()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
}

// Healthy panels get exactly their project's lines; a silent panel, one with
// wrong echoes and a missing port each end alone, with the line and reason.
void TestSiteUpload::everyPanelGetsItsOwnProject()
{
    const QStringList healthy;
    const Simulators simulators = StartSimulators(
        {healthy, {QStringLiteral("--silent")}, healthy, {QStringLiteral("--wrong-echo")}, healthy});
    const CProject classroom = NumberedProject("CLS");
    const CProject hall = NumberedProject("HALL");
    std::vector<CSiteUpload::Panel> panels;
    for (size_t i = 0; i < simulators.size(); ++i)
        panels.push_back({simulators[i]->SlavePath(), i == 2 ? &hall : &classroom});
    panels.push_back({QStringLiteral("/dev/no-such-panel"), &classroom});

    CSiteRunner runner;
    QMutex mutex;
    QList<int> reports(int(panels.size()), 0);
    const std::vector<CSitePanelUpload> results =
        CSiteUpload::Run(panels, runner, [&](int nPanel, const CSitePanelUpload&) {
            const QMutexLocker lock(&mutex);
            ++reports[nPanel];
        });

    using State = CSitePanelUpload::State;
    using Outcome = CUploadLineResult::Outcome;
    QCOMPARE(results.size(), panels.size());
    for (size_t i : {0, 2, 4}) {
        QCOMPARE(results[i].m_state, State::Acknowledged);
        QCOMPARE(results[i].m_last.m_nLine, CUploadPlan::kStepCount);
        QCOMPARE(simulators[i]->ReceivedLines(), CUploadFixtures::PlannedLines(i == 2 ? hall : classroom));
        // Port open, then every line.
        QCOMPARE(reports.at(int(i)), 1 + CUploadPlan::kStepCount);
    }
    QCOMPARE(results[1].m_state, State::Failed);
    QCOMPARE(results[1].m_last.m_nLine, 1);
    QCOMPARE(results[1].m_last.m_outcome, Outcome::NoReply);
    QCOMPARE(simulators[1]->ReceivedLines(), CUploadFixtures::PlannedLines(classroom).first(1));
    QCOMPARE(results[3].m_state, State::Failed);
    QCOMPARE(results[3].m_last.m_outcome, Outcome::EchoDiffers);
    QCOMPARE(results[3].m_last.m_strLine, QByteArray("/1+01CLS1;"));
    QCOMPARE(simulators[3]->ReceivedLines().size(), 1);
    QCOMPARE(results[5].m_state, State::OpenFailed);
}

void TestSiteUpload::jobsCapHowManyRunAtOnce()
{
    const Simulators simulators = StartSimulators({{}, {}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CSiteUpload::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner(2);
    QMutex mutex;
    int nRunning = 0;
    int nMostAtOnce = 0;
    const std::vector<CSitePanelUpload> results =
        CSiteUpload::Run(panels, runner, [&](int, const CSitePanelUpload& state) {
            const QMutexLocker lock(&mutex);
            if (state.m_state == CSitePanelUpload::State::Running && state.m_last.m_nLine == 0)
                nMostAtOnce = std::max(nMostAtOnce, ++nRunning);
            else if (state.IsFinished())
                --nRunning;
        });
    QCOMPARE(nMostAtOnce, 2);
    for (size_t i = 0; i < results.size(); ++i) {
        QVERIFY(results[i].IsAcknowledged());
        QCOMPARE(simulators[i]->ReceivedLines(), CUploadFixtures::PlannedLines(project));
    }
}

void TestSiteUpload::stopEndsEveryPanelBeforeItsNextLine_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("all at once") << 0;
    QTest::newRow("one at a time") << 1;
}

// A stop (Ctrl-C) reaches every panel in its pause: no line follows the
// last one each reported, and panels not yet begun send nothing.
void TestSiteUpload::stopEndsEveryPanelBeforeItsNextLine()
{
    QFETCH(int, jobs);
    constexpr int kStopAfterLine = 4;
    CPanelUpload::SetPause(40ms);
    const Simulators simulators = StartSimulators({{}, {}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CSiteUpload::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner(jobs);
    const std::vector<CSitePanelUpload> results =
        CSiteUpload::Run(panels, runner, [&](int nPanel, const CSitePanelUpload& state) {
            if (nPanel == 0 && state.m_last.m_nLine == kStopAfterLine)
                runner.RequestStop();
        });
    QCOMPARE(results[0].m_state, CSitePanelUpload::State::Stopped);
    QCOMPARE(results[0].m_last.m_nLine, kStopAfterLine);
    for (size_t i = 0; i < results.size(); ++i) {
        const QList<QByteArray> received = simulators[i]->ReceivedLines();
        QCOMPARE(received, CUploadFixtures::PlannedLines(project).first(received.size()));
        if (jobs == 1 && i > 0) {
            QCOMPARE(results[i].m_state, CSitePanelUpload::State::Waiting);
            QVERIFY(received.isEmpty());
        } else {
            QCOMPARE(results[i].m_state, CSitePanelUpload::State::Stopped);
            // A line whose reply the stop did not wait for went out all the same.
            QCOMPARE(received.size(), results[i].m_last.m_nLine + (results[i].m_bReplyNotAwaited ? 1 : 0));
        }
    }
}

// The pause before a line is waited on the runner's stop gate: a stop from
// another thread ends it at once rather than after the pause.
void TestSiteUpload::stopEndsALongPauseAtOnce()
{
    constexpr auto kLongPause = 600s;
    constexpr auto kStopAfter = 50ms;
    CPanelUpload::SetPause(kLongPause);
    const Simulators simulators = StartSimulators({{}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CSiteUpload::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner;
    std::vector<CSitePanelUpload> results;
    std::unique_ptr<QThread> upload(
        QThread::create([&] { results = CSiteUpload::Run(panels, runner, [](int, const CSitePanelUpload&) {}); }));
    upload->start();
    std::this_thread::sleep_for(kStopAfter);
    runner.RequestStop();
    QVERIFY(upload->wait(QDeadlineTimer(kLongPause / 2)));
    for (size_t i = 0; i < results.size(); ++i) {
        QCOMPARE(results[i].m_state, CSitePanelUpload::State::Stopped);
        QCOMPARE(results[i].m_last.m_nLine, 0);
        QVERIFY(simulators[i]->ReceivedLines().isEmpty());
    }
}

// As in the single upload, a ";" in a command would split its line: the
// panel gets nothing at all, and the line is named.
void TestSiteUpload::splitLineSendsNothing()
{
    const Simulators simulators = StartSimulators({{}});
    CProject project = NumberedProject("P");
    project.m_keys[6].m_strCommand = "PWR;ON";
    CSiteRunner runner;
    const std::vector<CSitePanelUpload> results =
        CSiteUpload::Run({{simulators[0]->SlavePath(), &project}}, runner, [](int, const CSitePanelUpload&) {});
    QCOMPARE(results[0].m_state, CSitePanelUpload::State::Failed);
    QCOMPARE(results[0].m_last.m_outcome, CUploadLineResult::Outcome::LineEndInCommand);
    QCOMPARE(results[0].m_last.m_nLine, 7);
    QCOMPARE(results[0].m_last.m_strKeyNo, QByteArray("07"));
    QVERIFY(simulators[0]->ReceivedLines().isEmpty());
}

void TestSiteUpload::checkAsksEveryPanel()
{
    const Simulators simulators = StartSimulators({{}, {QStringLiteral("--silent")}, {}});
    QStringList ports;
    for (const auto& simulator : simulators)
        ports << simulator->SlavePath();
    ports << QStringLiteral("/dev/no-such-panel");
    CSiteRunner runner;
    std::atomic<int> nReports = 0;
    const std::vector<CSitePanelCheck> results =
        CSiteCheck::Run(ports, runner, [&](int, const CSitePanelCheck&) { ++nReports; });
    QCOMPARE(nReports.load(), 4);
    using State = CSitePanelCheck::State;
    QCOMPARE(results[0].m_state, State::Answered);
    QCOMPARE(results[0].m_strReply, QByteArray("TOVIK-23 simulator V1.0\r\n"));
    QCOMPARE(results[1].m_state, State::NoAnswer);
    QCOMPARE(results[2].m_state, State::Answered);
    QCOMPARE(results[3].m_state, State::OpenFailed);
    QCOMPARE(simulators[1]->ReceivedLines(), QList<QByteArray>{"/+2400;"});
}

QTEST_GUILESS_MAIN(TestSiteUpload)
#include "tst_siteupload.moc"
