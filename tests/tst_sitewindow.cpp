#include "GuiTestMain.h"
#include "LoggingSimulator.h"
#include "MainFrame.h"
#include "PanelUpload.h"
#include "ProjectFile.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "SiteWindow.h"
#include "TOVIKView.h"
#include "TrafficWindow.h"
#include "UploadFixtures.h"
#include "UploadPlan.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kShortPause = 5ms;
constexpr auto kRunLimit = 30s;

CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 300ms;
    return timeouts;
}


using Simulators = std::vector<std::unique_ptr<CLoggingSimulator>>;

// A site of one panel a simulator, all on one project, with a comment and
// blank lines as people write them.
QString WriteSite(const QTemporaryDir& dir, const Simulators& simulators, const CProject& project)
{
    const QString strProject = dir.filePath(QStringLiteral("room.tvk"));
    if (!CProjectFile::SaveProject(strProject, project).Succeeded())
        return {};
    QByteArray text = "# the hall, ground floor\n\n";
    for (size_t i = 0; i < simulators.size(); ++i)
        text += "[panel-" + QByteArray::number(int(i + 1)) + "]\nport = " + simulators[i]->SlavePath().toUtf8()
            + "\nproject = room.tvk\n\n";
    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    QFile file(strSite);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return strSite;
}

CSiteWindow* OpenSiteWindow()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pWindow = qobject_cast<CSiteWindow*>(pWidget))
            return pWindow;
    }
    return nullptr;
}

QString ResultText(const CSiteWindow& window, int nRow)
{
    return window.Model().index(nRow, CSiteTableModel::ResultColumn).data().toString();
}

} // namespace

// The site window: opened from the command line, run from the keyboard,
// against simulated panels.
class TestSiteWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void uploadAllFromTheCommandLineAndKeyboard();
    void stopSendsNoFurtherLine();
    void trafficViewListsEveryPanelUnderItsPort_data();
    void trafficViewListsEveryPanelUnderItsPort();
    void doubleClickOpensThePanelsProject();
    void faultyInputSendsNothing_data();
    void faultyInputSendsNothing();

private:
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
};

void TestSiteWindow::init()
{
    m_pInteraction = std::make_unique<CScriptedInteraction>();
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CPanelUpload::SetPause(kShortPause);
    AppSession().SwitchToEnglish();
}

void TestSiteWindow::cleanup()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CSiteWindow*>(pWidget))
            delete pWidget;
    }
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
    m_pInteraction.reset();
}

// Healthy panels get exactly their 25 lines; the silent one and the one with
// a wrong echo end alone, each row saying where and why.
void TestSiteWindow::uploadAllFromTheCommandLineAndKeyboard()
{
    Simulators simulators;
    for (const QStringList& options : QList<QStringList>{
             {}, {QStringLiteral("--silent")}, {}, {QStringLiteral("--wrong-echo")}})
        simulators.push_back(std::make_unique<CLoggingSimulator>(options));
    const QTemporaryDir dir;
    const CProject project = CUploadFixtures::NumberedProject("HALL");
    const QString strSite = WriteSite(dir, simulators, project);
    QVERIFY(!strSite.isEmpty());

    CTOVIKApp::Instance()->InitInstance({QStringLiteral("delva"), strSite});
    CSiteWindow* pWindow = OpenSiteWindow();
    QVERIFY(pWindow);
    QCOMPARE(pWindow->Model().rowCount(), 4);
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    pWindow->activateWindow();
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    QTest::keyClick(pWindow, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(pWindow->IsRunning());
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));

    for (size_t i : {0, 2}) {
        QCOMPARE(simulators[i]->ReceivedLines(), CUploadFixtures::PlannedLines(project));
        QCOMPARE(ResultText(*pWindow, int(i)).section(QStringLiteral(" ("), 0, 0), QStringLiteral("Upload Success!"));
        QCOMPARE(pWindow->Model().index(int(i), CSiteTableModel::ProgressColumn).data().toString(),
                 QStringLiteral("line 25 of 25"));
    }
    QCOMPARE(simulators[1]->ReceivedLines(), CUploadFixtures::PlannedLines(project).first(1));
    QVERIFY2(ResultText(*pWindow, 1).contains(QStringLiteral("line 1/25")), qPrintable(ResultText(*pWindow, 1)));
    QVERIFY2(ResultText(*pWindow, 1).contains(QStringLiteral("no reply")), qPrintable(ResultText(*pWindow, 1)));
    QCOMPARE(simulators[3]->ReceivedLines().size(), 1);
    QVERIFY2(ResultText(*pWindow, 3).contains(QStringLiteral("echo differs")), qPrintable(ResultText(*pWindow, 3)));
    const CSiteReport& report = pWindow->LastReport();
    QCOMPARE(report.OkCount(), 2);
    QCOMPARE(report.m_rows.at(1).m_strResult, QStringLiteral("failed"));

    // Saved as delva-cli writes it, or as CSV.
    m_pInteraction->m_strSaveAnswer = dir.filePath(QStringLiteral("results.json"));
    pWindow->findChild<QPushButton*>(CSiteWindow::kSaveResultsButton)->click();
    m_pInteraction->m_strSaveAnswer = dir.filePath(QStringLiteral("results.csv"));
    pWindow->findChild<QPushButton*>(CSiteWindow::kSaveResultsButton)->click();
    QFile json(dir.filePath(QStringLiteral("results.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(json.readAll(), report.Json());
    QFile csv(dir.filePath(QStringLiteral("results.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("panel,port,ok,result,detail,reason\r"));
    QVERIFY2(lines.at(1).startsWith("panel-1," + simulators[0]->SlavePath().toUtf8() + ",true,ok,Upload Success!"),
             lines.at(1).constData());
    QVERIFY(lines.at(2).contains(",false,failed,"));
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

// Escape while the panels pause before a line: none sends another.
void TestSiteWindow::stopSendsNoFurtherLine()
{
    CPanelUpload::SetPause(150ms);
    Simulators simulators;
    simulators.push_back(std::make_unique<CLoggingSimulator>());
    simulators.push_back(std::make_unique<CLoggingSimulator>());
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, CUploadFixtures::NumberedProject("P"));
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    pWindow->findChild<QPushButton*>(CSiteWindow::kUploadButton)->click();
    QTRY_VERIFY(simulators[0]->ReceivedLines().size() >= 2);
    QTest::keyClick(pWindow, Qt::Key_Escape);
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));
    const qsizetype nFirst = simulators[0]->ReceivedLines().size();
    const qsizetype nSecond = simulators[1]->ReceivedLines().size();
    QVERIFY(nFirst < CUploadPlan::kStepCount && nSecond < CUploadPlan::kStepCount);
    QTest::qWait(400);
    QCOMPARE(simulators[0]->ReceivedLines().size(), nFirst);
    QCOMPARE(simulators[1]->ReceivedLines().size(), nSecond);
    QCOMPARE(pWindow->LastReport().OkCount(), 0);
}

void TestSiteWindow::trafficViewListsEveryPanelUnderItsPort_data()
{
    QTest::addColumn<bool>("viewOpen");
    QTest::newRow("view open") << true;
    QTest::newRow("view closed") << false;
}

// Each panel's pauses, lines, replies, purges and silence reach the traffic
// view under its own port, after a port row; with the view closed nothing
// is traced.
void TestSiteWindow::trafficViewListsEveryPanelUnderItsPort()
{
    QFETCH(bool, viewOpen);
    Simulators simulators;
    simulators.push_back(std::make_unique<CLoggingSimulator>());
    simulators.push_back(std::make_unique<CLoggingSimulator>(QStringList{QStringLiteral("--silent")}));
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, CUploadFixtures::NumberedProject("P"));
    CTrafficLog& log = AppSession().m_traffic;
    log.Clear();
    CTrafficWindow view(AppSession(), nullptr);
    view.setVisible(viewOpen);
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    pWindow->UploadAll();
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));
    if (!viewOpen) {
        QCOMPARE(log.rowCount(), 0);
        return;
    }
    QHash<QString, QStringList> events;
    for (int nRow = 0; nRow < log.rowCount(); ++nRow)
        events[log.Row(nRow).m_strPort] << log.index(nRow, CTrafficLog::Direction).data().toString();
    const QStringList answered = events.value(simulators[0]->SlavePath());
    QCOMPARE(answered.size(), 1 + 4 * CUploadPlan::kStepCount);
    QCOMPARE(answered.mid(0, 5), (QStringList{QStringLiteral("port"), QStringLiteral("pause"), QStringLiteral("sent"),
                                              QStringLiteral("read"), QStringLiteral("purge")}));
    QCOMPARE(events.value(simulators[1]->SlavePath()),
             (QStringList{QStringLiteral("port"), QStringLiteral("pause"), QStringLiteral("sent"),
                          QStringLiteral("no reply"), QStringLiteral("purge")}));
    QVERIFY(view.m_cbPort->findData(simulators[1]->SlavePath()) > 0);
    view.m_cbPort->setCurrentIndex(view.m_cbPort->findData(simulators[1]->SlavePath()));
    QCOMPARE(view.m_table->model()->rowCount(), 5);
}

// The panel window takes the row's project and port.
void TestSiteWindow::doubleClickOpensThePanelsProject()
{
    if (!CTOVIKApp::Instance()->MainWindow())
        CTOVIKApp::Instance()->InitInstance({QStringLiteral("delva")});
    const QTemporaryDir dir;
    QVERIFY(CProjectFile::SaveProject(dir.filePath(QStringLiteral("lobby.tvk")), CUploadFixtures::NumberedProject("LOBBY")).Succeeded());
    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[a]\nport = COM1\nproject = lobby.tvk\n\n[b]\nport = COM2\nproject = lobby.tvk\n");
    file.close();
    CTOVIKApp::Instance()->MainWindow()->View()->OpenSite(strSite);
    CSiteWindow* pWindow = OpenSiteWindow();
    QVERIFY(pWindow);
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    auto* pTable = pWindow->findChild<QTableView*>();
    const QRect cell = pTable->visualRect(pWindow->Model().index(1, CSiteTableModel::PanelColumn));
    QSignalSpy chosen(pWindow, &CSiteWindow::PanelChosen);
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(pTable->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM2"));
    QCOMPARE(AppSession().m_document.Key(0).m_strCommand, QByteArray("LOBBY1"));
}

void TestSiteWindow::faultyInputSendsNothing_data()
{
    QTest::addColumn<QByteArray>("siteTail");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged site") << QByteArray("[second]\nport = /dev/null\n") << QByteArray("A")
                                  << QStringLiteral("of the site file");
    QTest::newRow("split line") << QByteArray() << QByteArray("A;B") << QStringLiteral("\";\"");
}

// A site file with a fault opens nothing; a project whose line a ";" would
// split is refused before any port opens.
void TestSiteWindow::faultyInputSendsNothing()
{
    QFETCH(QByteArray, siteTail);
    QFETCH(QByteArray, command);
    QFETCH(QString, message);
    const CLoggingSimulator simulator;
    const QTemporaryDir dir;
    CProject project;
    project.m_keys[0].m_strCommand = command;
    QVERIFY(CProjectFile::SaveProject(dir.filePath(QStringLiteral("room.tvk")), project).Succeeded());
    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[first]\nport = " + simulator.SlavePath().toUtf8() + "\nproject = room.tvk\n" + siteTail);
    file.close();

    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    if (pWindow) {
        pWindow->UploadAll();
        QVERIFY(!pWindow->IsRunning());
    }
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(m_pInteraction->m_messages.first().contains(message), qPrintable(m_pInteraction->m_messages.first()));
    QTest::qWait(100);
    QVERIFY(simulator.ReceivedLines().isEmpty());
}

DELVA_GUI_TEST_MAIN(TestSiteWindow)
#include "tst_sitewindow.moc"
