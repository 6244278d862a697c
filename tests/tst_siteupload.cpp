/*
 * Runs a site's jobs (upload, check and verify) through the runner against simulated panels and
 * compares what each panel received with what the runner reported. The usual path is to start
 * simulators, pair their port paths with projects, hand both to the runner with a report callback,
 * then check the returned outcomes by panel index. Default port timeouts and upload pauses are
 * shared static settings, so they are set before each test and put back after it. Tests that need
 * other values change them before their run starts.
 */
#include "KeyExchange.h"
#include "LoggingSimulator.h"
#include "MisbehavingServer.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "SimulatorProcess.h"
#include "SiteCheck.h"
#include "SiteReport.h"
#include "SiteRunner.h"
#include "SiteText.h"
#include "SiteUpload.h"
#include "SiteVerify.h"
#include "UploadFixtures.h"
#include "UploadPlan.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

// Lets the state travel in a test data column and be fetched back by type, which Qt Test does
// through its metatype system.
Q_DECLARE_METATYPE(CPanelOutcome::State)

namespace {

constexpr auto kShortPause = 5ms;

// Timeouts that fail a silent panel quickly: with the multiplier at zero only the constant 300 ms
// is left of the two total settings. The other fields keep their defaults.
CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 300ms;
    return timeouts;
}

// The tag goes into the commands, so lines meant for one panel can be told from another's. On top
// of the shared fixture, the keys at index 19 and 20 get second commands: "CLS" gives "CLS-DOWN"
// and "CLS-UP". The call inside is qualified because this function has the same name.
CProject NumberedProject(const QByteArray& strTag)
{
    CProject project = CUploadFixtures::NumberedProject(strTag);
    project.m_keys[19].m_strCommand2 = strTag + "-DOWN";
    project.m_keys[20].m_strCommand2 = strTag + "-UP";
    return project;
}


// The last line an upload's outcome names.
CUploadLineResult LastLine(const CPanelOutcome& outcome)
{
    // An outcome may carry no upload payload; a default result then stands in, so callers can read
    // its fields without a null check.
    const auto* pPayload = outcome.PayloadAs<CSiteUpload::Payload>();
    return pPayload ? pPayload->m_last : CUploadLineResult();
}

// Any name other than "upload" and "check" yields a verification, so a misspelt name in a data row
// would not be caught here.
std::unique_ptr<CPanelJob> JobNamed(const QString& strJob)
{
    if (strJob == QStringLiteral("upload"))
        return std::make_unique<CSiteUpload>();
    if (strJob == QStringLiteral("check"))
        return std::make_unique<CSiteCheck>();
    return std::make_unique<CSiteVerify>();
}

using Simulators = std::vector<std::unique_ptr<CLoggingSimulator>>;

// Each inner list holds one simulator's options, and the order is kept, so simulator i belongs to
// panel i in the tests. An empty inner list still starts a simulator, one without special
// behaviour.
Simulators StartSimulators(const QList<QStringList>& options)
{
    Simulators simulators;
    for (const QStringList& panelOptions : options)
        simulators.push_back(std::make_unique<CLoggingSimulator>(panelOptions));
    return simulators;
}

} // namespace

// Uploads, checks and verifications served side by side, against several
// simulated panels.
class TestSiteUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and around each row of a
    // data-driven one, so a setting changed in one row does not leak into the next. A slot ending
    // in _data supplies the rows for its namesake.
    void init();
    void cleanup();
    void everyPanelGetsItsOwnProject();
    void jobsCapHowManyRunAtOnce();
    void stopEndsEveryPanelBeforeItsNextLine_data();
    void stopEndsEveryPanelBeforeItsNextLine();
    void stopEndsALongPauseAtOnce();
    void splitLineSendsNothing();
    void checkAsksEveryPanel();
    void everyJobEndsInOneOutcome_data();
    void everyJobEndsInOneOutcome();
};

void TestSiteUpload::init()
{
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CPanelUpload::SetPause(kShortPause);
}

// Also resets the key exchange pauses, which init leaves alone but everyJobEndsInOneOutcome sets
// to zero. Doing it here rather than at the end of that test matters because a failed QVERIFY or
// QCOMPARE returns early.
void TestSiteUpload::cleanup()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
    CKeyExchange::SetDefaultPauses(CExchangePauses());
}

// Healthy panels get exactly their project's lines; a silent panel, one with
// wrong echoes and a missing port each end alone, with the line and reason.
void TestSiteUpload::everyPanelGetsItsOwnProject()
{
    const QStringList healthy;
    // Panels 0, 2 and 4 are healthy, 1 is silent and 3 echoes wrongly; the missing port is added
    // later as panel 5. The checks below rely on these indices.
    const Simulators simulators = StartSimulators(
        {healthy, {QStringLiteral("--silent")}, healthy, {QStringLiteral("--wrong-echo")}, healthy});
    const CProject classroom = NumberedProject("CLS");
    const CProject hall = NumberedProject("HALL");
    // Panels point to the projects instead of holding them, so the projects must outlive the run.
    // Only panel 2 gets the hall project, which would expose lines delivered to the wrong panel.
    std::vector<CPanelJob::Panel> panels;
    for (size_t i = 0; i < simulators.size(); ++i)
        panels.push_back({simulators[i]->SlavePath(), i == 2 ? &hall : &classroom});
    panels.push_back({QStringLiteral("/dev/no-such-panel"), &classroom});

    CSiteRunner runner;
    QMutex mutex;
    // One counter per panel, sized before the run so that the callback only increments and never
    // grows the list. The mutex guards it because panels are served side by side.
    QList<int> reports(int(panels.size()), 0);
    const std::vector<CPanelOutcome> results =
        runner.Run(CSiteUpload(), panels, [&](int nPanel, const CPanelOutcome&) {
            const QMutexLocker lock(&mutex);
            ++reports[nPanel];
        });

    using State = CPanelOutcome::State;
    using Outcome = CUploadLineResult::Outcome;
    QCOMPARE(results.size(), panels.size());
    for (size_t i : {0, 2, 4}) {
        QCOMPARE(results[i].m_state, State::Done);
        QCOMPARE(LastLine(results[i]).m_nLine, CUploadPlan::kStepCount);
        // Compares the whole list, so a missing, extra or reordered line fails as well as a wrong
        // one.
        QCOMPARE(simulators[i]->ReceivedLines(), CUploadFixtures::PlannedLines(i == 2 ? hall : classroom));
        // Port open, then every line.
        QCOMPARE(reports.at(int(i)), 1 + CUploadPlan::kStepCount);
    }
    QCOMPARE(results[1].m_state, State::Failed);
    QCOMPARE(LastLine(results[1]).m_nLine, 1);
    QCOMPARE(LastLine(results[1]).m_outcome, Outcome::NoReply);
    QCOMPARE(simulators[1]->ReceivedLines(), CUploadFixtures::PlannedLines(classroom).first(1));
    // The differing echo is noticed on the first line, so one line is all this panel receives.
    QCOMPARE(results[3].m_state, State::Failed);
    QCOMPARE(LastLine(results[3]).m_outcome, Outcome::EchoDiffers);
    QCOMPARE(LastLine(results[3]).m_strLine, QByteArray("/1+01CLS1;"));
    QCOMPARE(simulators[3]->ReceivedLines().size(), 1);
    QCOMPARE(results[5].m_state, State::PortNotOpened);
}

// Counts panels in progress from the reports alone: up when a panel begins, down when it finishes.
// With three panels and a cap of 2 the count goes 1, 2, drops as one finishes, and rises again for
// the third.
void TestSiteUpload::jobsCapHowManyRunAtOnce()
{
    const Simulators simulators = StartSimulators({{}, {}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CPanelJob::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner(2);
    QMutex mutex;
    int nRunning = 0;
    int nMostAtOnce = 0;
    const std::vector<CPanelOutcome> results =
        runner.Run(CSiteUpload(), panels, [&](int, const CPanelOutcome& state) {
            const QMutexLocker lock(&mutex);
            if (state.m_state == CPanelOutcome::State::Running && LastLine(state).m_nLine == 0)
                nMostAtOnce = std::max(nMostAtOnce, ++nRunning);
            else if (state.IsFinished())
                --nRunning;
        });
    // Equality checks both sides: the cap is never exceeded, and two panels really do overlap.
    QCOMPARE(nMostAtOnce, 2);
    for (size_t i = 0; i < results.size(); ++i) {
        QVERIFY(results[i].IsDone());
        QCOMPARE(simulators[i]->ReceivedLines(), CUploadFixtures::PlannedLines(project));
    }
}

void TestSiteUpload::stopEndsEveryPanelBeforeItsNextLine_data()
{
    // With 0 all three panels are expected to have begun when the stop comes; with 1 the second
    // and third must still be waiting.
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
    // Longer than the pause set in init, to give the stop time to reach the other panels before
    // their next line is due.
    CPanelUpload::SetPause(40ms);
    const Simulators simulators = StartSimulators({{}, {}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CPanelJob::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner(jobs);
    const std::vector<CPanelOutcome> results =
        runner.Run(CSiteUpload(), panels, [&](int nPanel, const CPanelOutcome& state) {
            if (nPanel == 0 && LastLine(state).m_nLine == kStopAfterLine)
                runner.RequestStop();
        });
    QCOMPARE(results[0].m_state, CPanelOutcome::State::Stopped);
    QCOMPARE(LastLine(results[0]).m_nLine, kStopAfterLine);
    for (size_t i = 0; i < results.size(); ++i) {
        const QList<QByteArray> received = simulators[i]->ReceivedLines();
        // How far the other panels got depends on timing, so only the prefix is fixed: a panel
        // that received three lines must hold the first three of the plan.
        QCOMPARE(received, CUploadFixtures::PlannedLines(project).first(received.size()));
        if (jobs == 1 && i > 0) {
            QCOMPARE(results[i].m_state, CPanelOutcome::State::Waiting);
            QVERIFY(received.isEmpty());
        } else {
            // For example, a panel whose last reported line is 3 has received three lines, or four
            // if the stop came while the reply to the fourth was outstanding.
            QCOMPARE(results[i].m_state, CPanelOutcome::State::Stopped);
            // A line whose reply the stop did not wait for went out all the same.
            QCOMPARE(received.size(), LastLine(results[i]).m_nLine + (results[i].PayloadAs<CSiteUpload::Payload>()->m_bReplyNotAwaited ? 1 : 0));
        }
    }
}

// The pause before a line is waited on the runner's stop gate: a stop from
// another thread ends it at once rather than after the pause. The stop comes
// once both panels have begun (a loaded machine may take a while to start
// their threads), and then a while into their pauses.
void TestSiteUpload::stopEndsALongPauseAtOnce()
{
    // Far longer than the test is willing to wait, so the run can end in time only if the stop
    // cuts the pause short.
    constexpr auto kLongPause = 600s;
    constexpr auto kStopAfter = 50ms;
    constexpr auto kBeginLimit = 10000ms;
    CPanelUpload::SetPause(kLongPause);
    const Simulators simulators = StartSimulators({{}, {}});
    const CProject project = NumberedProject("P");
    std::vector<CPanelJob::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath(), &project});
    CSiteRunner runner;
    // Filled on the upload thread and read here only after wait() has confirmed that the thread
    // ended.
    std::vector<CPanelOutcome> results;
    std::atomic<int> nBegun = 0;
    // Run blocks its caller until the panels are finished, so it gets a thread of its own while
    // this one requests the stop.
    std::unique_ptr<QThread> upload(QThread::create([&] {
        results = runner.Run(CSiteUpload(), panels, [&nBegun](int, const CPanelOutcome& outcome) {
            if (outcome.m_state == CPanelOutcome::State::Running && LastLine(outcome).m_nLine == 0)
                ++nBegun;
        });
    }));
    upload->start();
    // Waits until both panels have reported their beginning; a stop sent earlier could find one
    // not yet begun, which would end in another state than Stopped.
    QVERIFY(QTest::qWaitFor([&] { return nBegun == int(panels.size()); }, int(kBeginLimit.count())));
    std::this_thread::sleep_for(kStopAfter);
    runner.RequestStop();
    // Half the pause, 300 s, is the limit: an upload that slept through the full 600 s would miss
    // it.
    QVERIFY(upload->wait(QDeadlineTimer(kLongPause / 2)));
    for (size_t i = 0; i < results.size(); ++i) {
        QCOMPARE(results[i].m_state, CPanelOutcome::State::Stopped);
        QCOMPARE(LastLine(results[i]).m_nLine, 0);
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
    const std::vector<CPanelOutcome> results =
        runner.Run(CSiteUpload(), {{simulators[0]->SlavePath(), &project}}, [](int, const CPanelOutcome&) {});
    QCOMPARE(results[0].m_state, CPanelOutcome::State::Failed);
    QCOMPARE(LastLine(results[0]).m_outcome, CUploadLineResult::Outcome::LineEndInCommand);
    QCOMPARE(LastLine(results[0]).m_nLine, 7);
    QCOMPARE(LastLine(results[0]).m_strKeyNo, QByteArray("07"));
    QVERIFY(simulators[0]->ReceivedLines().isEmpty());
}

// A check needs no project, so the panels carry only a port. Healthy, silent and missing panels
// are mixed to show that one failure leaves the others' results intact.
void TestSiteUpload::checkAsksEveryPanel()
{
    const Simulators simulators = StartSimulators({{}, {QStringLiteral("--silent")}, {}});
    std::vector<CPanelJob::Panel> panels;
    for (const auto& simulator : simulators)
        panels.push_back({simulator->SlavePath()});
    panels.push_back({QStringLiteral("/dev/no-such-panel")});
    CSiteRunner runner;
    std::atomic<int> nReports = 0;
    const std::vector<CPanelOutcome> results =
        runner.Run(CSiteCheck(), panels, [&](int, const CPanelOutcome&) { ++nReports; });
    // One report for each of the four panels, the one whose port cannot be opened included. The
    // counter is atomic because reports may come from several threads.
    QCOMPARE(nReports.load(), 4);
    using State = CPanelOutcome::State;
    QCOMPARE(results[0].m_state, State::Done);
    QCOMPARE(results[0].PayloadAs<CSiteCheck::Payload>()->m_strReply, QByteArray("TOVIK-23 simulator V1.0\r\n"));
    QCOMPARE(results[1].m_state, State::Failed);
    QCOMPARE(results[2].m_state, State::Done);
    QCOMPARE(results[3].m_state, State::PortNotOpened);
    // The silent panel did get the question, so its failure is a missing answer and not an unsent
    // line.
    QCOMPARE(simulators[1]->ReceivedLines(), QList<QByteArray>{"/+2400;"});
}

// Builds nine rows, three jobs by three panel behaviours. Values are streamed in the order the
// columns are added, so a new column needs a value at the same place in each row.
void TestSiteUpload::everyJobEndsInOneOutcome_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("panel");
    // The device server closes the connection as this line goes out.
    QTest::addColumn<int>("dropAtLine");
    QTest::addColumn<CPanelOutcome::State>("state");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("namesClosedConnection");
    using State = CPanelOutcome::State;
    const QString strOk = QStringLiteral("ok");
    const QString strFailed = QStringLiteral("failed");
    const QString strGood = QStringLiteral("good");
    const QString strSilent = QStringLiteral("silent");
    const QString strDropping = QStringLiteral("dropping");
    for (const QString& strJob : {QStringLiteral("upload"), QStringLiteral("check"), QStringLiteral("verify")}) {
        const bool bUpload = strJob == QStringLiteral("upload");
        const bool bCheck = strJob == QStringLiteral("check");
        // The expected total differs by job: an upload counts its plan's steps, a check its single
        // question, a verification its queries.
        const int nTotal = bUpload ? CUploadPlan::kStepCount : bCheck ? 1 : CPanelVerify::kQueryCount;
        QTest::addRow("%s, good", qPrintable(strJob)) << strJob << strGood << 0 << State::Done << nTotal << nTotal
                                                      << strOk << false;
        // A verification asks every question of a silent panel.
        QTest::addRow("%s, silent", qPrintable(strJob)) << strJob << strSilent << 0 << State::Failed
                                                        << (bUpload || bCheck ? 0 : nTotal) << nTotal << strFailed
                                                        << false;
        // Three lines through, the fourth cut (a check's only line, the
        // first); a verification has asked the fourth question when it finds
        // the connection gone.
        const int nDropAt = bCheck ? 1 : 4;
        // For the drop, done is 3 for an upload, 0 for a check and 4 for a verification. Only the
        // upload and the check are required to name the closed connection in their detail line.
        QTest::addRow("%s, dropping", qPrintable(strJob))
            << strJob << strDropping << nDropAt << State::Failed << (bUpload ? 3 : bCheck ? 0 : 4) << nTotal
            << strFailed << !strJob.startsWith(QStringLiteral("verify"));
    }
}

// Each job through the one run, against a healthy panel, a silent one and a
// device server that drops the connection: every report and the run's
// result in the one outcome, and the rows a site's results save.
void TestSiteUpload::everyJobEndsInOneOutcome()
{
    QFETCH(QString, job);
    QFETCH(QString, panel);
    QFETCH(int, dropAtLine);
    QFETCH(CPanelOutcome::State, state);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, result);
    QFETCH(bool, namesClosedConnection);
    CKeyExchange::SetDefaultPauses(CExchangePauses{0ms, 0ms});
    std::unique_ptr<CLoggingSimulator> pLocal;
    // Members of this group are destroyed in reverse order, so the server in front goes before the
    // simulator it connects to.
    std::unique_ptr<CSimulatorProcess> pBehindServer;
    std::unique_ptr<CMisbehavingServer> pServer;
    QString strPort;
    // Zero means no device server: the job then talks to a local simulator directly. Without
    // Python only the dropping rows are skipped.
    if (dropAtLine > 0) {
        if (CMisbehavingServer::Python().isEmpty())
            QSKIP("python3 is not installed (scripts/setup installs it)");
        pBehindServer = std::make_unique<CSimulatorProcess>(
            QStringLiteral(TOVIK_SIM_PATH), QStringList{QStringLiteral("--instant"), QStringLiteral("--tcp"), QStringLiteral("0")});
        // The server is given the port taken from the simulator's address and the number of the
        // line at which to cut; the job then connects to the server, not to the simulator.
        pServer = std::make_unique<CMisbehavingServer>(
            QStringLiteral("cut"), QStringList{QString::number(QUrl(pBehindServer->SlavePath()).port()),
                                               QString::number(dropAtLine), QStringLiteral("0")});
        strPort = pServer->Address(QStringLiteral("tcp"));
        QVERIFY(!strPort.isEmpty());
    } else {
        const bool bSilent = panel == QStringLiteral("silent");
        pLocal = std::make_unique<CLoggingSimulator>(bSilent ? QStringList{QStringLiteral("--silent")} : QStringList());
        strPort = pLocal->SlavePath();
        if (bSilent) {
            CSerialTimeouts timeouts = ShortTimeouts();
            // A verification puts all its questions to a silent panel, so the wait for a first
            // byte adds up once per question; 20 ms keeps the row short.
            timeouts.m_firstByte = 20ms;
            CSerialPort::SetDefaultTimeouts(timeouts);
        }
    }
    const CProject project = NumberedProject("P");
    // A healthy panel to verify holds the project already.
    if (panel == QStringLiteral("good") && job == QStringLiteral("verify")) {
        // The inner scope ends this port's life before the run opens the same path.
        CSerialPort port;
        QVERIFY(port.Open(strPort));
        QVERIFY(CPanelUpload::UploadAllKeys(port, project.m_keys).IsAcknowledged());
    }

    const std::unique_ptr<CPanelJob> pJob = JobNamed(job);
    CSiteRunner runner;
    // Only one panel runs here, so the reports are gathered without the mutex used in the tests
    // with several panels.
    QList<CPanelOutcome> reports;
    const std::vector<CPanelOutcome> outcomes =
        runner.Run(*pJob, {{strPort, &project}}, [&reports](int, const CPanelOutcome& outcome) { reports << outcome; });

    QCOMPARE(outcomes.size(), size_t(1));
    const CPanelOutcome& outcome = outcomes.front();
    QCOMPARE(outcome.m_state, state);
    QCOMPARE(outcome.m_nDone, done);
    QCOMPARE(outcome.m_nTotal, total);
    QVERIFY(!reports.isEmpty());
    // The total must be right from the first report on, not only in the result, and progress may
    // never pass it.
    for (const CPanelOutcome& report : std::as_const(reports)) {
        QCOMPARE(report.m_nTotal, total);
        QVERIFY(report.m_nDone <= total);
    }
    // The last report and the returned outcome must agree, so a caller following the reports ends
    // up with the same state and count as one reading the result.
    QCOMPARE(reports.last().m_state, outcome.m_state);
    QCOMPARE(reports.last().m_nDone, outcome.m_nDone);

    // The report is built from a site panel and the outcome at the same position; with one of
    // each, row 0 describes this run.
    CSitePanel sitePanel;
    sitePanel.m_strName = panel;
    sitePanel.m_strPort = strPort;
    const CSiteReport report = CSiteText::Report(*pJob, {sitePanel}, outcomes, CLanguageState::Current());
    QCOMPARE(report.m_rows.at(0).m_strResult, result);
    QCOMPARE(report.m_rows.at(0).m_bOk, outcome.IsDone());
    // Detail and reason are joined into one line, which must have text for a successful job too.
    const QString strLine = CSiteReport::DetailLine(report.m_rows.at(0).m_strDetail, report.m_rows.at(0).m_strReason);
    QVERIFY2(!strLine.isEmpty(), qPrintable(strLine));
    if (namesClosedConnection)
        QVERIFY2(strLine.contains(QStringLiteral("the device server closed the connection")), qPrintable(strLine));
}

// Runs the tests with a core application only, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSiteUpload)
#include "tst_siteupload.moc"
