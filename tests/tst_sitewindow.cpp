#include "GuiTestMain.h"
#include "KeyExchange.h"
#include "LoggingSimulator.h"
#include "MainFrame.h"
#include "MisbehavingServer.h"
#include "MenuButton.h"
#include "PanelUpload.h"
#include "ProjectFile.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "SimulatorProcess.h"
#include "SitePanelDlg.h"
#include "SiteWindow.h"
#include "TOVIKView.h"
#include "TrafficWindow.h"
#include "UploadFixtures.h"
#include "UploadPlan.h"
#include "WindowSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The text of the site report the window exports, as pdftotext reads it.
QString ExportedReportText(CSiteWindow& window, CScriptedInteraction& interaction, const QString& strPdf)
{
    interaction.m_strSaveAnswer = strPdf;
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {strPdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString ResultText(const CSiteWindow& window, int nRow)
{
    return window.Model().index(nRow, CSiteTableModel::ResultColumn).data().toString();
}

QString CellText(const CSiteWindow& window, int nRow, int nColumn)
{
    return window.Model().index(nRow, nColumn).data().toString();
}

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The hall fixture, copied to dir as hall.site.
QString CopyHall(const QTemporaryDir& dir)
{
    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    return QFile::copy(QStringLiteral(DELVA_SITE_FIXTURES "/hall.site"), strSite)
            && QFile::setPermissions(strSite, QFile::ReadOwner | QFile::WriteOwner)
        ? strSite
        : QString();
}

const QStringList kEditButtons = {CSiteWindow::kAddPanelButton, CSiteWindow::kEditPanelButton,
                                  CSiteWindow::kRemovePanelButton, CSiteWindow::kSaveSiteButton,
                                  CSiteWindow::kSaveSiteAsButton};

// The window's shortcuts reach it only while it is the active window, which
// on an X server takes a round trip to the server.
bool Activate(CSiteWindow& window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void Click(CSiteWindow& window, const QString& strButton)
{
    window.findChild<QPushButton*>(strButton)->click();
}

CTOVIKView& View()
{
    if (!CTOVIKApp::Instance()->MainWindow())
        CTOVIKApp::Instance()->InitInstance({QStringLiteral("delva")});
    return *CTOVIKApp::Instance()->MainWindow()->View();
}

// What a person reads and a screen reader says of a window: its title, the
// text, tooltip and name of each control, the choices of its drop-downs, and
// its tables' headers, cells and tips, in the order the window made them.
QStringList Face(const QWidget& window)
{
    QStringList face{window.windowTitle()};
    for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
        QStringList texts;
        if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
            texts << pButton->text();
        else if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget))
            texts << pLabel->text();
        else if (const auto* pChoice = qobject_cast<const QComboBox*>(pWidget)) {
            for (int i = 0; i < pChoice->count(); ++i)
                texts << pChoice->itemText(i);
        } else if (const auto* pTable = qobject_cast<const QTableView*>(pWidget)) {
            const QAbstractItemModel& model = *pTable->model();
            for (int nColumn = 0; nColumn < model.columnCount(); ++nColumn) {
                texts << model.headerData(nColumn, Qt::Horizontal).toString();
                for (int nRow = 0; nRow < model.rowCount(); ++nRow) {
                    const QModelIndex cell = model.index(nRow, nColumn);
                    texts << cell.data().toString() << cell.data(Qt::ToolTipRole).toString();
                }
            }
        } else {
            continue;
        }
        face << texts << pWidget->toolTip() << pWidget->accessibleName() << pWidget->accessibleDescription();
    }
    return face;
}

// Fails the test on any warning that an object was touched from a thread
// it does not belong to (a message box built on a panel's thread).
class CThreadWarningGuard
{
public:
    CThreadWarningGuard()
    {
        s_warnings.clear();
        m_pfnPrevious = qInstallMessageHandler(&CThreadWarningGuard::Handle);
        s_pfnOuter = m_pfnPrevious;
    }
    ~CThreadWarningGuard() { qInstallMessageHandler(m_pfnPrevious); }

    static QStringList Warnings()
    {
        const QMutexLocker lock(&s_mutex);
        return s_warnings;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
    {
        if (strMessage.contains(QLatin1String("different thread")) || strMessage.contains(QLatin1String("another thread"))
            || strMessage.contains(QLatin1String("Cannot create children"))
            || strMessage.contains(QLatin1String("Cannot set parent"))) {
            const QMutexLocker lock(&s_mutex);
            s_warnings << strMessage;
        }
        if (s_pfnOuter)
            s_pfnOuter(type, context, strMessage);
    }

    QtMessageHandler m_pfnPrevious = nullptr;
    static inline QtMessageHandler s_pfnOuter = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_warnings;
};

// Every widget there is lives on the window's thread.
QStringList WidgetsOffTheGuiThread()
{
    QStringList names;
    for (QWidget* pWidget : QApplication::allWidgets()) {
        if (pWidget->thread() != qApp->thread())
            names << QString::fromLatin1(pWidget->metaObject()->className());
    }
    return names;
}

// The most a tick of the window's event loop came late while fn ran and
// for a moment after.
std::chrono::milliseconds LongestStall(const std::function<void()>& fn, std::chrono::milliseconds after)
{
    constexpr auto kTick = 5ms;
    QElapsedTimer sinceTick;
    qint64 nLongest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(kTick);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        nLongest = std::max(nLongest, sinceTick.restart() - qint64(kTick.count()));
    });
    sinceTick.start();
    ticks.start();
    fn();
    QTest::qWait(int(after.count()));
    ticks.stop();
    return std::chrono::milliseconds(nLongest);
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
    void verifyAllComparesEveryPanel();
    void trafficViewListsEveryPanelUnderItsPort_data();
    void trafficViewListsEveryPanelUnderItsPort();
    void doubleClickOpensThePanelsProject();
    void faultyInputSendsNothing_data();
    void faultyInputSendsNothing();
    void editedSiteSavesAroundWhatPeopleWrote();
    void editTheReaderWouldRefuseIsRefused_data();
    void editTheReaderWouldRefuseIsRefused();
    void refusedPanelKeepsWhatWasTyped();
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();
    void newSiteFromThePanelWindow();
    void languageSwitchRelabelsTheWindow();
    void openWindowsFollowTheLanguageSwitch_data();
    void openWindowsFollowTheLanguageSwitch();
    void projectSavedFromThePanelWindowShowsChanged();
    void portSummariesFollowTheFirstProbe();
    void failedRowsReadAtAGlance();
    void siteWrittenElsewhereAsksBeforeSavingOver_data();
    void siteWrittenElsewhereAsksBeforeSavingOver();
    void fifosAreRefusedWithoutWaiting();
    void closingDuringARunReturnsAtOnce();
    void droppedConnectionFailsItsRowOnly();

private:
    // The panel dialog's answers, one try each: the name and the port
    // typed, Browse pressed (it takes m_strOpenAnswer, or keeps the project
    // when that is empty), a project typed when a third answer is given,
    // then OK. A refused OK leaves the dialog open for the next try, its
    // reason and the fields as they then stand kept in m_refusals and
    // m_fieldsAfterRefusal; out of tries, the dialog is cancelled.
    void AnswerPanel(const QList<QStringList>& tries);

    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    QStringList m_refusals;
    QList<QStringList> m_fieldsAfterRefusal;
};

void TestSiteWindow::AnswerPanel(const QList<QStringList>& tries)
{
    m_pInteraction->m_fnRunModal = [this, tries](QDialog& dialog) {
        auto* pPanel = qobject_cast<CSitePanelDlg*>(&dialog);
        if (!pPanel)
            return int(QDialog::Rejected);
        for (const QStringList& answers : tries) {
            pPanel->m_editName->setText(answers.at(0));
            pPanel->m_cbPort->setEditText(answers.at(1));
            pPanel->m_btnBrowse->click();
            if (answers.size() > 2)
                pPanel->m_editProject->setText(answers.at(2));
            pPanel->m_btnOk->click();
            if (pPanel->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            m_refusals << pPanel->m_staticRefusal->text();
            m_fieldsAfterRefusal << QStringList{pPanel->m_editName->text(), pPanel->m_cbPort->currentText(),
                                                pPanel->m_editProject->text()};
        }
        pPanel->m_btnCancel->click();
        return pPanel->result();
    };
}

void TestSiteWindow::init()
{
    m_pInteraction = std::make_unique<CScriptedInteraction>();
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CPanelUpload::SetPause(kShortPause);
    AppSession().SwitchToEnglish();
    // The window started from the command line takes the language kept.
    CWindowSettings::Forget();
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
    m_refusals.clear();
    m_fieldsAfterRefusal.clear();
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
    QVERIFY(Activate(*pWindow));
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    QTest::keyClick(pWindow, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(pWindow->IsRunning());
    // The site stays as it is while the run goes on; Insert asks nothing.
    for (const QString& strButton : kEditButtons)
        QVERIFY2(!pWindow->findChild<QPushButton*>(strButton)->isEnabled(), qPrintable(strButton));
    QTest::keyClick(pWindow, Qt::Key_Insert);
    QVERIFY(m_pInteraction->m_dialogsRun.isEmpty());
    QTest::keyClick(pWindow, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_pInteraction->m_fileRequests.isEmpty());
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));
    for (const QString& strButton : kEditButtons)
        QVERIFY2(pWindow->findChild<QPushButton*>(strButton)->isEnabled(), qPrintable(strButton));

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

    // The printed report: every panel with its last result, the one project
    // they share once.
    const QString strReport = ExportedReportText(*pWindow, *m_pInteraction, dir.filePath(QStringLiteral("hall.pdf")));
    QVERIFY2(strReport.contains(QStringLiteral("Site report")), qPrintable(strReport));
    QVERIFY(strReport.contains(QStringLiteral("panel-4")));
    QVERIFY(strReport.contains(QStringLiteral("failed: ")));
    QCOMPARE(strReport.count(QStringLiteral("Project report")), 1);
    QVERIFY(m_pInteraction->m_messages.isEmpty());

    // The silent panel moved to another port: its failure was the old
    // port's, and goes; a renamed panel keeps its result.
    auto* pTable = pWindow->findChild<QTableView*>();
    pTable->setCurrentIndex(pWindow->Model().index(1, CSiteTableModel::PanelColumn));
    AnswerPanel({{QStringLiteral("panel-2"), QStringLiteral("COM5")}});
    Click(*pWindow, CSiteWindow::kEditPanelButton);
    QCOMPARE(ResultText(*pWindow, 1), QString());
    pTable->setCurrentIndex(pWindow->Model().index(0, CSiteTableModel::PanelColumn));
    AnswerPanel({{QStringLiteral("lobby"), simulators[0]->SlavePath()}});
    Click(*pWindow, CSiteWindow::kEditPanelButton);
    QCOMPARE(ResultText(*pWindow, 0).section(QStringLiteral(" ("), 0, 0), QStringLiteral("Upload Success!"));

    // The arrows move in the table; Tab leaves it for the buttons.
    pTable->setFocus();
    QTest::keyClick(pTable, Qt::Key_Down);
    QCOMPARE(pTable->currentIndex().row(), 1);
    QTest::keyClick(pTable, Qt::Key_Tab);
    QVERIFY(pWindow->focusWidget() != pTable);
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
    QVERIFY(Activate(*pWindow));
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

// One panel holds the project, one had a key changed since, one is silent.
void TestSiteWindow::verifyAllComparesEveryPanel()
{
    CKeyExchange::SetDefaultPauses(CExchangePauses{0ms, 0ms});
    CSerialTimeouts timeouts = ShortTimeouts();
    timeouts.m_firstByte = 200ms; // the good panels answer at the pace of a real line, under load too
    CSerialPort::SetDefaultTimeouts(timeouts);
    Simulators simulators;
    for (const QStringList& options : QList<QStringList>{{}, {}, {QStringLiteral("--silent")}})
        simulators.push_back(std::make_unique<CLoggingSimulator>(options));
    const CProject project = CUploadFixtures::NumberedProject("V");
    CProject changed = project;
    changed.m_keys[4].m_strCommand = "OTHER";
    for (size_t i : {0, 1}) {
        CSerialPort port;
        QVERIFY(port.Open(simulators[i]->SlavePath()));
        QVERIFY(CPanelUpload::UploadAllKeys(port, (i == 0 ? project : changed).m_keys).IsAcknowledged());
    }
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, project);
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    Click(*pWindow, CSiteWindow::kVerifyButton);
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    QCOMPARE(ResultText(*pWindow, 0).section(QStringLiteral(" ("), 0, 0), QStringLiteral("23 of 23 commands match."));
    QCOMPARE(ResultText(*pWindow, 1), QStringLiteral("22 of 23 commands match. key 05: project \"V5\", panel \"OTHER\""));
    QVERIFY2(ResultText(*pWindow, 2).startsWith(QStringLiteral("0 of 23 commands match. key 01")),
             qPrintable(ResultText(*pWindow, 2)));
    QCOMPARE(pWindow->LastReport().OkCount(), 1);
    QCOMPARE(simulators[2]->ReceivedLines().size(), 23);
    // A panel where not every command matched is not done: it says so in
    // the words and colour of every failed row, as the saved results do.
    const QStringList states{QStringLiteral("done"), QStringLiteral("failed"), QStringLiteral("failed")};
    for (int nRow = 0; nRow < 3; ++nRow) {
        QCOMPARE(CellText(*pWindow, nRow, CSiteTableModel::StateColumn), states.at(nRow));
        const QModelIndex state = pWindow->Model().index(nRow, CSiteTableModel::StateColumn);
        QCOMPARE(state.data(CSiteTableModel::FailedRole).toBool(), nRow > 0);
        QCOMPARE(state.data(Qt::BackgroundRole).canConvert<QColor>(), nRow > 0);
    }
}

// A panel that never answers, its wait as long as in the field: closing the
// window gives the event loop back at once; the run ends in the background
// and the port is free again soon after.
void TestSiteWindow::closingDuringARunReturnsAtOnce()
{
    constexpr auto kMostLate = 100ms;
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    Simulators simulators;
    simulators.push_back(std::make_unique<CLoggingSimulator>(QStringList{QStringLiteral("--silent")}));
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, CUploadFixtures::NumberedProject("P"));
    QPointer<CSiteWindow> pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    pWindow->findChild<QPushButton*>(CSiteWindow::kUploadButton)->click();
    QTRY_COMPARE(simulators[0]->ReceivedLines().size(), 1);
    const std::chrono::milliseconds stall = LongestStall([&] { pWindow->close(); }, 300ms);
    QVERIFY2(stall < kMostLate, QByteArray::number(qint64(stall.count())));
    QVERIFY(!pWindow);
    QTRY_VERIFY_WITH_TIMEOUT(AppSession().m_runs.children().isEmpty(), 5000);
    CSerialPort port;
    QVERIFY(port.Open(simulators[0]->SlavePath()));
}

// A device server that drops the connection after line 3 beside a healthy
// panel: the dropped one's row says why, the other goes on, and nothing
// from the panels' threads reaches a widget.
void TestSiteWindow::droppedConnectionFailsItsRowOnly()
{
    if (CMisbehavingServer::Python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup installs it)");
    const CThreadWarningGuard guard;
    CSimulatorProcess panel(QStringLiteral(TOVIK_SIM_PATH),
                            {QStringLiteral("--instant"), QStringLiteral("--tcp"), QStringLiteral("0")});
    CMisbehavingServer server(QStringLiteral("cut"), {QString::number(QUrl(panel.SlavePath()).port()),
                                                     QStringLiteral("4"), QStringLiteral("0")});
    const QString strAddress = server.Address(QStringLiteral("tcp"));
    QVERIFY(!strAddress.isEmpty());
    Simulators simulators;
    simulators.push_back(std::make_unique<CLoggingSimulator>());
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, CUploadFixtures::NumberedProject("P"));
    QFile site(strSite);
    QVERIFY(site.open(QIODevice::Append));
    site.write("[dropped]\nport = " + strAddress.toUtf8() + "\nproject = room.tvk\n");
    site.close();
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    pWindow->findChild<QPushButton*>(CSiteWindow::kUploadButton)->click();
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));
    QCOMPARE(pWindow->LastReport().m_rows.at(0).m_strResult, QStringLiteral("ok"));
    const QString strDropped = ResultText(*pWindow, 1);
    QVERIFY2(strDropped.contains(QStringLiteral("line 4/25")), qPrintable(strDropped));
    QVERIFY2(strDropped.contains(QStringLiteral("the device server closed the connection")), qPrintable(strDropped));
    QCOMPARE(pWindow->LastReport().m_rows.at(1).m_strResult, QStringLiteral("failed"));
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QCOMPARE(CThreadWarningGuard::Warnings(), QStringList());
    QCOMPARE(WidgetsOffTheGuiThread(), QStringList());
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
    // Saved, each line names its panel after the time, as delva-cli's site
    // trace does.
    const QStringList saved = view.ShownTraceText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(saved.size(), 5);
    for (const QString& strLine : saved)
        QVERIFY2(strLine.section(QLatin1Char(' '), 1, 1) == QStringLiteral("panel-2"), qPrintable(strLine));
    QVERIFY2(saved.last().endsWith(QStringLiteral("panel-2 purge")), qPrintable(saved.last()));
}

// The panel window takes the row's project and port.
// In Chinese, a panel whose echo differed and one whose port is not there:
// both rows say "failed", stand out, and give their whole reason in the
// language, in the table, the tooltip, the full view, the CSV and the
// report; the JSON's results stay as scripts read them.
void TestSiteWindow::failedRowsReadAtAGlance()
{
    Simulators simulators;
    simulators.push_back(std::make_unique<CLoggingSimulator>(QStringList{QStringLiteral("--wrong-echo")}));
    const QTemporaryDir dir;
    const QString strSite = WriteSite(dir, simulators, CUploadFixtures::NumberedProject("HALL"));
    QVERIFY(!strSite.isEmpty());
    QFile site(strSite);
    QVERIFY(site.open(QIODevice::Append));
    site.write("[gone]\nport = " + dir.filePath(QStringLiteral("no-such-tty")).toUtf8() + "\nproject = room.tvk\n");
    site.close();
    AppSession().SwitchToChinese();
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    QSignalSpy finished(pWindow, &CSiteWindow::RunFinished);
    pWindow->UploadAll();
    QVERIFY(finished.wait(int(std::chrono::milliseconds(kRunLimit).count())));

    const QStringList english{QStringLiteral("line "), QStringLiteral("echo differs"), QStringLiteral("no reply"),
                              QStringLiteral("write failed"), QStringLiteral("Open Com"), QStringLiteral("done")};
    for (int nRow : {0, 1}) {
        const QString strResult = ResultText(*pWindow, nRow);
        QCOMPARE(CellText(*pWindow, nRow, CSiteTableModel::StateColumn), QStringLiteral("失败"));
        for (const QString& strWord : english)
            QVERIFY2(!strResult.contains(strWord), qPrintable(strResult));
        const QModelIndex result = pWindow->Model().index(nRow, CSiteTableModel::ResultColumn);
        QVERIFY(result.data(CSiteTableModel::FailedRole).toBool());
        QVERIFY(result.data(Qt::BackgroundRole).canConvert<QColor>());
        QCOMPARE(result.data(Qt::ToolTipRole).toString(), pWindow->Model().FullResult(nRow));
    }
    QVERIFY2(ResultText(*pWindow, 0).startsWith(QStringLiteral("第 1/25 行 ")), qPrintable(ResultText(*pWindow, 0)));
    QVERIFY(ResultText(*pWindow, 0).contains(QStringLiteral("回显不符（应答 ")));
    // The port's reason on a line of its own below "Open Com Failed!".
    const QStringList full = pWindow->Model().FullResult(1).split(QLatin1Char('\n'));
    QCOMPARE(full.first(), QStringLiteral("打开串口失败!"));
    QVERIFY(full.size() >= 2);

    // The whole reason, from a double click or Enter on the result.
    auto* pTable = pWindow->findChild<QTableView*>();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    const QRect cell = pTable->visualRect(pWindow->Model().index(1, CSiteTableModel::ResultColumn));
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(pTable->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_pInteraction->m_messages, QStringList{QStringLiteral("gone\n") + pWindow->Model().FullResult(1)});
    QVERIFY(Activate(*pWindow));
    pTable->setFocus();
    pTable->setCurrentIndex(pWindow->Model().index(0, CSiteTableModel::ResultColumn));
    QTest::keyClick(pTable, Qt::Key_Return);
    QCOMPARE(m_pInteraction->m_messages.size(), 2);
    QVERIFY(m_pInteraction->m_messages.last().startsWith(QStringLiteral("panel-1\n第 1/25 行 ")));

    QCOMPARE(pWindow->LastReport().m_rows.at(0).m_strResult, QStringLiteral("failed"));
    QVERIFY(pWindow->LastReport().Json().contains("\"result\": \"failed\""));
    m_pInteraction->m_strSaveAnswer = dir.filePath(QStringLiteral("results.csv"));
    pWindow->findChild<QPushButton*>(CSiteWindow::kSaveResultsButton)->click();
    const QList<QByteArray> lines = FileBytes(dir.filePath(QStringLiteral("results.csv"))).split('\n');
    QCOMPARE(lines.first(), QByteArray("panel,port,ok,result,detail,reason\r"));
    QVERIFY2(lines.at(1).contains(",false,failed,第 1/25 行 ") && lines.at(1).contains("回显不符"), lines.at(1).constData());
    const QString strReport = ExportedReportText(*pWindow, *m_pInteraction, dir.filePath(QStringLiteral("hall.pdf")));
    QVERIFY2(strReport.contains(QStringLiteral("失败: 打开串口失败!")), qPrintable(strReport));
    QVERIFY(!strReport.contains(QStringLiteral("failed")));

    // Words of the moment: back in English, the row says it in English.
    AppSession().SwitchToEnglish();
    QCOMPARE(CellText(*pWindow, 0, CSiteTableModel::StateColumn), QStringLiteral("failed"));
    QVERIFY(ResultText(*pWindow, 0).startsWith(QStringLiteral("line 1/25 ")));
    QVERIFY(ResultText(*pWindow, 0).contains(QStringLiteral("echo differs (reply ")));
}

void TestSiteWindow::siteWrittenElsewhereAsksBeforeSavingOver_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("save over it") << int(CInteraction::SaveChoice::Save);
    QTest::newRow("take the file's") << int(CInteraction::SaveChoice::Discard);
    QTest::newRow("cancel") << int(CInteraction::SaveChoice::Cancel);
}

// Two windows on one site file: the second, with an edit of its own not yet
// saved, learns that the first saved, and does not save over it unasked.
void TestSiteWindow::siteWrittenElsewhereAsksBeforeSavingOver()
{
    QFETCH(int, answer);
    const QTemporaryDir dir;
    const QString strSite = CopyHall(dir);
    QVERIFY(!strSite.isEmpty());
    CSiteWindow* pFirst = CSiteWindow::OpenSite(AppSession(), strSite);
    CSiteWindow* pSecond = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pFirst && pSecond);
    pSecond->findChild<QTableView*>()->selectRow(2);
    Click(*pSecond, CSiteWindow::kRemovePanelButton);
    QVERIFY(pSecond->Draft().IsModified());
    pFirst->findChild<QTableView*>()->selectRow(0);
    Click(*pFirst, CSiteWindow::kRemovePanelButton);
    Click(*pFirst, CSiteWindow::kSaveSiteButton);
    QVERIFY(m_pInteraction->m_saveQuestions.isEmpty());
    const QByteArray firstSaved = FileBytes(strSite);
    QVERIFY(!firstSaved.contains("[stage]") && firstSaved.contains("[bar]"));
    QTRY_VERIFY2(pSecond->windowTitle().contains(QStringLiteral("changed on disk")), qPrintable(pSecond->windowTitle()));
    QVERIFY(!pFirst->windowTitle().contains(QStringLiteral("changed on disk")));

    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice(answer);
    Click(*pSecond, CSiteWindow::kSaveSiteButton);
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), 1);
    QVERIFY(m_pInteraction->m_saveQuestions.first().startsWith(QStringLiteral("The site file has changed")));
    switch (CInteraction::SaveChoice(answer)) {
    case CInteraction::SaveChoice::Save:
        QVERIFY(FileBytes(strSite).contains("[stage]") && !FileBytes(strSite).contains("[bar]"));
        QVERIFY(!pSecond->Draft().IsModified());
        break;
    case CInteraction::SaveChoice::Discard:
        QCOMPARE(FileBytes(strSite), firstSaved);
        QVERIFY(!pSecond->Draft().IsModified());
        QCOMPARE(pSecond->Model().rowCount(), 2);
        QCOMPARE(CellText(*pSecond, 0, CSiteTableModel::PanelColumn), QStringLiteral("lobby"));
        break;
    case CInteraction::SaveChoice::Cancel:
        QCOMPARE(FileBytes(strSite), firstSaved);
        QVERIFY(pSecond->Draft().IsModified());
        break;
    }
    QTRY_VERIFY(!pSecond->windowTitle().contains(QStringLiteral("changed on disk"))
                || CInteraction::SaveChoice(answer) == CInteraction::SaveChoice::Cancel);
}

// A site file, or a project a site names, that is a FIFO nobody writes to:
// refused at once, saying why, and nothing is sent. Were the window to wait
// in open(), a writer comes after a few seconds so that the test ends.
void TestSiteWindow::fifosAreRefusedWithoutWaiting()
{
    const QTemporaryDir dir;
    const QString strFifoSite = dir.filePath(QStringLiteral("fifo.site"));
    const QString strFifoProject = dir.filePath(QStringLiteral("fifo.tvk"));
    for (const QString& strFifo : {strFifoSite, strFifoProject})
        QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    std::atomic<bool> bDone = false;
    std::thread unblocker([&] {
        const QDeadlineTimer deadline(5s);
        while (!bDone && !deadline.hasExpired())
            std::this_thread::sleep_for(20ms);
        for (const QString& strFifo : {strFifoSite, strFifoProject}) {
            const int nWriter = ::open(QFile::encodeName(strFifo).constData(), O_WRONLY | O_NONBLOCK);
            if (nWriter >= 0)
                ::close(nWriter);
        }
    });
    const auto joinUnblocker = qScopeGuard([&] {
        bDone = true;
        unblocker.join();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!CSiteWindow::OpenSite(AppSession(), strFifoSite));
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(m_pInteraction->m_messages.first().contains(QStringLiteral("The site file is not a regular file")),
             qPrintable(m_pInteraction->m_messages.first()));

    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    QFile site(strSite);
    QVERIFY(site.open(QIODevice::WriteOnly));
    site.write("[stage]\nport = COM1\nproject = fifo.tvk\n");
    site.close();
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    pWindow->UploadAll();
    QVERIFY(!pWindow->IsRunning());
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(m_pInteraction->m_messages.size(), 2);
    QVERIFY2(m_pInteraction->m_messages.last().startsWith(QStringLiteral("The project file is not a regular file")),
             qPrintable(m_pInteraction->m_messages.last()));
    QVERIFY(m_pInteraction->m_messages.last().contains(QStringLiteral("(the project of [stage], line 1")));
}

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

// A panel changed, one removed and one added: the file keeps its comments
// and blank lines, the unchanged lines as written, the new project relative
// to the site's folder, and reads back as the window shows it.
void TestSiteWindow::editedSiteSavesAroundWhatPeopleWrote()
{
    const QTemporaryDir dir;
    const QString strSite = CopyHall(dir);
    QVERIFY(!strSite.isEmpty());
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    auto* pTable = pWindow->findChild<QTableView*>();

    pTable->setCurrentIndex(pWindow->Model().index(1, CSiteTableModel::PanelColumn));
    AnswerPanel({{QStringLiteral("lobby"), QStringLiteral(" COM4 ")}});
    Click(*pWindow, CSiteWindow::kEditPanelButton);
    QCOMPARE(CellText(*pWindow, 1, CSiteTableModel::PortColumn).left(4), QStringLiteral("COM4"));
    QCOMPARE(CellText(*pWindow, 1, CSiteTableModel::ProjectColumn), dir.filePath(QStringLiteral("rooms/lobby.tvk")));

    pTable->selectRow(2);
    Click(*pWindow, CSiteWindow::kRemovePanelButton);
    AnswerPanel({{QStringLiteral("gallery"), QStringLiteral("COM5")}});
    m_pInteraction->m_strOpenAnswer = dir.filePath(QStringLiteral("rooms/gallery.tvk"));
    Click(*pWindow, CSiteWindow::kAddPanelButton);
    QCOMPARE(pWindow->Model().rowCount(), 3);
    QCOMPARE(CellText(*pWindow, 2, CSiteTableModel::PanelColumn), QStringLiteral("gallery"));
    QVERIFY(pWindow->isWindowModified());
    QCOMPARE(FileBytes(strSite), FileBytes(QStringLiteral(DELVA_SITE_FIXTURES "/hall.site")));

    Click(*pWindow, CSiteWindow::kSaveSiteButton);
    QVERIFY2(m_pInteraction->m_messages.isEmpty(), qPrintable(m_pInteraction->m_messages.join(u'\n')));
    QVERIFY(!pWindow->isWindowModified());
    QCOMPARE(FileBytes(strSite), FileBytes(QStringLiteral(DELVA_SITE_FIXTURES "/hall-edited.site")));
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strSite, error);
    QCOMPARE(panels.size(), 3);
    QCOMPARE(panels.at(2).m_strProject, dir.filePath(QStringLiteral("rooms/gallery.tvk")));

    // Saved again, a panel edited since keeps its place in the file.
    pTable->setCurrentIndex(pWindow->Model().index(2, CSiteTableModel::PanelColumn));
    AnswerPanel({{QStringLiteral("gallery"), QStringLiteral("COM3")}});
    m_pInteraction->m_strOpenAnswer.clear();
    Click(*pWindow, CSiteWindow::kEditPanelButton);
    Click(*pWindow, CSiteWindow::kSaveSiteButton);
    QCOMPARE(FileBytes(strSite),
             FileBytes(QStringLiteral(DELVA_SITE_FIXTURES "/hall-edited.site")).replace("port = COM5", "port = COM3"));
}

void TestSiteWindow::editTheReaderWouldRefuseIsRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a name taken") << CSiteWindow::kAddPanelButton << QStringList{QStringLiteral("stage"), QStringLiteral("COM5")}
                                  << QStringLiteral("Another panel is named stage already.");
    QTest::newRow("no name") << CSiteWindow::kEditPanelButton << QStringList{QStringLiteral(" "), QStringLiteral("COM2")}
                             << QStringLiteral("A panel needs a name.");
    QTest::newRow("a port taken") << CSiteWindow::kEditPanelButton << QStringList{QStringLiteral("lobby"), QStringLiteral("com1")}
                                  << QStringLiteral("The panel stage is on that port already.");
    QTest::newRow("no port") << CSiteWindow::kAddPanelButton << QStringList{QStringLiteral("gallery"), QString()}
                             << QStringLiteral("A panel needs a port.");
    QTest::newRow("no project") << CSiteWindow::kEditPanelButton
                                << QStringList{QStringLiteral("lobby"), QStringLiteral("COM2"), QStringLiteral(" ")}
                                << QStringLiteral("A panel needs a project.");
}

// Refused in the dialog, then cancelled: the window and the file stay as
// they were, and no message box was needed.
void TestSiteWindow::editTheReaderWouldRefuseIsRefused()
{
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    QFETCH(QString, refusal);
    const QTemporaryDir dir;
    const QString strSite = CopyHall(dir);
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    pWindow->findChild<QTableView*>()->setCurrentIndex(pWindow->Model().index(1, CSiteTableModel::PanelColumn));
    AnswerPanel({answers});
    m_pInteraction->m_strOpenAnswer = dir.filePath(QStringLiteral("gallery.tvk"));
    Click(*pWindow, button);
    QCOMPARE(m_refusals, QStringList{refusal});
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), 1);
    QCOMPARE(pWindow->Model().rowCount(), 3);
    QCOMPARE(CellText(*pWindow, 1, CSiteTableModel::PanelColumn), QStringLiteral("lobby"));
    QCOMPARE(pWindow->Draft().Panels().at(1).m_strPort, QStringLiteral("COM2"));
    QVERIFY(!pWindow->Draft().IsModified());
}

// A refusal keeps what the user typed, and the corrected panel is taken
// from the same dialog.
void TestSiteWindow::refusedPanelKeepsWhatWasTyped()
{
    const QTemporaryDir dir;
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), CopyHall(dir));
    QVERIFY(pWindow);
    const QString strProject = dir.filePath(QStringLiteral("gallery.tvk"));
    m_pInteraction->m_strOpenAnswer = strProject;
    AnswerPanel({{QStringLiteral("stage"), QStringLiteral("tcp://10.0.0.9:4001")},
                 {QStringLiteral("gallery"), QStringLiteral("tcp://10.0.0.9:4001")}});
    Click(*pWindow, CSiteWindow::kAddPanelButton);
    QCOMPARE(m_refusals, QStringList{QStringLiteral("Another panel is named stage already.")});
    const QStringList typed = {QStringLiteral("stage"), QStringLiteral("tcp://10.0.0.9:4001"), strProject};
    QCOMPARE(m_fieldsAfterRefusal, QList<QStringList>{typed});
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), 1);
    QCOMPARE(pWindow->Model().rowCount(), 4);
    QCOMPARE(pWindow->Draft().Panels().at(3).m_strName, QStringLiteral("gallery"));
    QCOMPARE(pWindow->Draft().Panels().at(3).m_strProject, strProject);
    QVERIFY(pWindow->Draft().IsModified());
}

void TestSiteWindow::closingWithUnsavedEditsAsks_data()
{
    QTest::addColumn<CInteraction::SaveChoice>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save") << CInteraction::SaveChoice::Save << true << true;
    QTest::newRow("Discard") << CInteraction::SaveChoice::Discard << true << false;
    QTest::newRow("Cancel") << CInteraction::SaveChoice::Cancel << false << false;
}

void TestSiteWindow::closingWithUnsavedEditsAsks()
{
    QFETCH(CInteraction::SaveChoice, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    const QTemporaryDir dir;
    const QString strSite = CopyHall(dir);
    QPointer<CSiteWindow> pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    QVERIFY(pWindow);
    // Unedited, it closes without a question.
    QVERIFY(pWindow->close());
    QVERIFY(m_pInteraction->m_saveQuestions.isEmpty());

    pWindow = CSiteWindow::OpenSite(AppSession(), strSite);
    pWindow->findChild<QTableView*>()->selectRow(0);
    Click(*pWindow, CSiteWindow::kRemovePanelButton);
    m_pInteraction->m_saveAnswer = answer;
    QCOMPARE(pWindow->close(), closed);
    QCOMPARE(m_pInteraction->m_saveQuestions,
             QStringList{QStringLiteral("The site has changes not saved to its file. Save them?")});
    CSiteFileError error;
    QCOMPARE(CSiteFile::Load(strSite, error).size(), written ? 2 : 3);
    if (closed)
        return;
    // Exit in the panel window asks too, and a Cancel keeps the program.
    CTOVIKView& view = View();
    QVERIFY(!AppSession().m_document.IsModified());
    view.OnExit();
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), 2);
    QVERIFY(pWindow && pWindow->isVisible());
}

// File -> New Site... opens an empty site; its first save asks where.
void TestSiteWindow::newSiteFromThePanelWindow()
{
    CTOVIKView& view = View();
    m_pInteraction->m_strMenuChoice = CMenuButton::kNewSiteItem;
    view.m_btnFile.OnMouseHover();
    view.m_btnFile.OnLButtonDown();
    QTRY_VERIFY(OpenSiteWindow());
    CSiteWindow* pWindow = OpenSiteWindow();
    QCOMPARE(pWindow->Model().rowCount(), 0);
    QCOMPARE(pWindow->windowTitle(), QStringLiteral("Site - new site[*]"));

    const QTemporaryDir dir;
    AnswerPanel({{QStringLiteral("stage"), QStringLiteral("tcp://10.0.0.7:4001")}});
    m_pInteraction->m_strOpenAnswer = dir.filePath(QStringLiteral("stage.tvk"));
    Click(*pWindow, CSiteWindow::kAddPanelButton);
    m_pInteraction->m_strSaveAnswer = dir.filePath(QStringLiteral("new.site"));
    Click(*pWindow, CSiteWindow::kSaveSiteButton);
    QCOMPARE(FileBytes(dir.filePath(QStringLiteral("new.site"))),
             QByteArray("[stage]\nport = tcp://10.0.0.7:4001\nproject = stage.tvk\n"));
    QCOMPARE(pWindow->windowTitle(), QStringLiteral("Site - %1[*]").arg(dir.filePath(QStringLiteral("new.site"))));
    QCOMPARE(CWindowSettings::RecentFiles().value(0), dir.filePath(QStringLiteral("new.site")));
    QCOMPARE(CWindowSettings::LastFolder(QStringLiteral("site")), dir.path());
}

// Chosen in the panel window while the site window is open.
void TestSiteWindow::languageSwitchRelabelsTheWindow()
{
    CTOVIKView& view = View();
    const QTemporaryDir dir;
    CSiteWindow* pWindow = CSiteWindow::OpenSite(AppSession(), CopyHall(dir));
    QVERIFY(pWindow);
    auto* pUpload = pWindow->findChild<QPushButton*>(CSiteWindow::kUploadButton);
    auto* pAdd = pWindow->findChild<QPushButton*>(CSiteWindow::kAddPanelButton);
    const auto header = [pWindow] {
        return pWindow->Model().headerData(CSiteTableModel::PanelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    view.OnChinese();
    QTRY_COMPARE(pUpload->text(), QStringLiteral("全部上传"));
    QCOMPARE(pAdd->text(), QStringLiteral("添加面板…"));
    QCOMPARE(header(), QStringLiteral("面板"));
    QCOMPARE(CellText(*pWindow, 0, CSiteTableModel::StateColumn), QStringLiteral("等待"));
    QVERIFY(pWindow->windowTitle().startsWith(QStringLiteral("工程现场 - ")));
    view.OnEnglish();
    QTRY_COMPARE(pUpload->text(), QStringLiteral("Upload All"));
    QCOMPARE(header(), QStringLiteral("Panel"));
    QCOMPARE(CellText(*pWindow, 0, CSiteTableModel::StateColumn), QStringLiteral("waiting"));
}

namespace {

// The windows that stay open beside the panel window while its Language
// items are chosen: the dialogs are modal, so none of them can be.
enum class BesideWindow { Site, NewSite, Traffic, HiddenTraffic };

} // namespace

void TestSiteWindow::openWindowsFollowTheLanguageSwitch_data()
{
    QTest::addColumn<BesideWindow>("window");
    QTest::addColumn<QString>("chineseTitle");
    QTest::newRow("site window") << BesideWindow::Site << QStringLiteral("工程现场 - ");
    QTest::newRow("new site") << BesideWindow::NewSite << QStringLiteral("工程现场 - 新工程现场[*]");
    QTest::newRow("traffic view") << BesideWindow::Traffic << QStringLiteral("通信记录");
    QTest::newRow("traffic view, closed meanwhile") << BesideWindow::HiddenTraffic << QStringLiteral("通信记录");
}

// Switched while it is open, a window shows what it shows when opened in
// that language, without reopening, and back again.
void TestSiteWindow::openWindowsFollowTheLanguageSwitch()
{
    QFETCH(BesideWindow, window);
    QFETCH(QString, chineseTitle);
    CTOVIKView& view = View();
    // What the ports are stays as it is from start to end.
    QTRY_VERIFY(!AppSession().IsProbing());
    const QTemporaryDir dir;
    const QString strSite = CopyHall(dir);
    const auto open = [&view, &strSite, window]() -> QWidget* {
        switch (window) {
        case BesideWindow::Site: return CSiteWindow::OpenSite(AppSession(), strSite);
        case BesideWindow::NewSite: return CSiteWindow::NewSite(AppSession());
        case BesideWindow::Traffic:
        case BesideWindow::HiddenTraffic: view.OnTraffic(); return view.window()->findChild<CTrafficWindow*>();
        }
        return nullptr;
    };
    // A second traffic view would take the first one's place.
    const auto openedInTheLanguage = [&open, window] {
        if (window == BesideWindow::Traffic || window == BesideWindow::HiddenTraffic)
            return Face(CTrafficWindow(AppSession(), nullptr));
        const std::unique_ptr<QWidget> pWindow(open());
        return Face(*pWindow);
    };
    QWidget* pWindow = open();
    QVERIFY(pWindow);
    // The next test finds the panel window in English and the traffic view
    // closed, as this one did, whatever happens here.
    const auto restore = qScopeGuard([&view] {
        view.OnEnglish();
        QCoreApplication::sendPostedEvents();
        if (auto* pTraffic = view.window()->findChild<CTrafficWindow*>())
            pTraffic->close();
    });
    const QStringList english = Face(*pWindow);
    if (window == BesideWindow::HiddenTraffic)
        pWindow->close();
    // The table reads its headers again only when its model says so.
    QSignalSpy headers(pWindow->findChild<QTableView*>()->model(), &QAbstractItemModel::headerDataChanged);

    view.OnChinese();
    const QStringList chinese = openedInTheLanguage();
    QVERIFY(chinese.first().startsWith(chineseTitle));
    QVERIFY(!english.first().startsWith(chineseTitle));
    QTRY_COMPARE(Face(*pWindow), chinese);
    QVERIFY(!headers.isEmpty());
    if (window == BesideWindow::HiddenTraffic) {
        open();
        QVERIFY(pWindow->isVisible());
        QCOMPARE(Face(*pWindow), chinese);
    }

    view.OnEnglish();
    QTRY_COMPARE(Face(*pWindow), english);
}

// Opened from its row, the project is saved from the panel window: the row
// says so.
void TestSiteWindow::projectSavedFromThePanelWindowShowsChanged()
{
    CTOVIKView& view = View();
    const QTemporaryDir dir;
    const QString strProject = dir.filePath(QStringLiteral("stage.tvk"));
    QVERIFY(CProjectFile::SaveProject(strProject, CUploadFixtures::NumberedProject("STAGE")).Succeeded());
    view.OpenSite(CopyHall(dir));
    CSiteWindow* pWindow = OpenSiteWindow();
    QVERIFY(pWindow);
    Q_EMIT pWindow->findChild<QTableView*>()->doubleClicked(pWindow->Model().index(2, CSiteTableModel::PanelColumn));
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM3"));
    QCOMPARE(AppSession().m_document.Key(0).m_strCommand, QByteArray("STAGE1"));
    QCOMPARE(CellText(*pWindow, 0, CSiteTableModel::ProjectColumn), strProject);

    m_pInteraction->m_strSaveAnswer = strProject;
    view.OnFileSave();
    const QString strChanged = strProject + QStringLiteral(" (changed on disk)");
    QTRY_COMPARE(CellText(*pWindow, 0, CSiteTableModel::ProjectColumn), strChanged);
    QCOMPARE(CellText(*pWindow, 2, CSiteTableModel::ProjectColumn), strChanged);
    QCOMPARE(CellText(*pWindow, 1, CSiteTableModel::ProjectColumn), dir.filePath(QStringLiteral("rooms/lobby.tvk")));
}

// Opened from the command line as the window starts, before the first
// probe has found what COM1 is: the port column fills in when it has.
void TestSiteWindow::portSummariesFollowTheFirstProbe()
{
    if (CTOVIKApp::Instance()->MainWindow())
        QTRY_VERIFY(!AppSession().IsProbing());
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString strAddress = QStringLiteral("tcp://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    qputenv("DELVA_COM1", strAddress.toUtf8());
    const QTemporaryDir dir;
    CTOVIKApp::Instance()->InitInstance({QStringLiteral("delva"), CopyHall(dir)});
    CSiteWindow* pWindow = OpenSiteWindow();
    QVERIFY(pWindow);
    QCOMPARE(CellText(*pWindow, 0, CSiteTableModel::PortColumn),
             QStringLiteral("COM1 (%1  checking…)").arg(strAddress));
    QTRY_COMPARE(CellText(*pWindow, 0, CSiteTableModel::PortColumn), QStringLiteral("COM1 (%1)").arg(strAddress));
    qunsetenv("DELVA_COM1");
}

// The platform is the one ctest names: xcb under xvfb-run, where the
// window's keys meet a real X server, or offscreen.
int main(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    TestSiteWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sitewindow.moc"
