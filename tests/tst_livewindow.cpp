// The window under a real X server (run through xvfb-run): what a user sees
// while an exchange talks to the panel.
#include "CliProjects.h"
#include "InfoDlg.h"
#include "KeyExchange.h"
#include "KeyParamDlg.h"
#include "LanguageState.h"
#include "LoggingSimulator.h"
#include "MainFrame.h"
#include "PanelUpload.h"
#include "ProgramState.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"
#include "UploadPlan.h"
#include "UploadProgressDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

CSession& AppSession()
{
    return CTOVIKApp::Instance()->Session();
}

// A silent panel keeps a Send waiting this long for its reply.
CSerialTimeouts WaitingTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 1500ms;
    return timeouts;
}

// Counts a widget's paint events.
class CPaintCounter : public QObject
{
public:
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

QPushButton* Button(QDialog& dialog, const char* pszId)
{
    return dialog.findChild<QPushButton*>(QLatin1String(pszId));
}

// A panel that never answers keeps a read waiting this long.
CSerialTimeouts SilentPanelTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalConstant = 20580ms;
    return timeouts;
}

bool ExchangeEnds(int nTimeoutMs = 30000)
{
    return QTest::qWaitFor([] { return !AppSession().IsBusy(); }, nTimeoutMs);
}

// Clicks the left button nClicks times at the widget's centre through the
// X server, as a person does: the clicks reach the program as the window
// system's events, on their own time.
bool ClickThroughXServer(QWidget& widget, int nClicks, std::chrono::milliseconds between)
{
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    QProcess xdotool;
    // A move with --sync waits until the pointer has moved: it starts one
    // pixel off, where the last click never left it.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x() + 1),
                   QString::number(at.y() + 1), QStringLiteral("mousemove"), QStringLiteral("--sync"),
                   QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                   QString::number(nClicks), QStringLiteral("--delay"), QString::number(between.count()),
                   QStringLiteral("1")});
    if (!xdotool.waitForStarted())
        return false;
    // The window's thread goes on handling events while the clicks come.
    return QTest::qWaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; }, 10000)
        && xdotool.exitCode() == 0;
}

} // namespace

class TestLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowAnswersWhileSendWaits();
    void cancelAbandonsTheWait();
    void quickClicksOnSendSendOneLine_data();
    void quickClicksOnSendSendOneLine();
    void uploadProgressAndCancel();
    void uploadCancelOnSilentPanelEndsAtOnce();
    void enterNeverCancelsAnUpload();
    void closeDuringUploadAsksToStop_data();
    void closeDuringUploadAsksToStop();
    void stopQuestionWithdrawnWhenUploadEnds();
    void informationShowsItsWaitAndCancels();
    void closeAsksToSaveUnsavedKeys_data();
    void closeAsksToSaveUnsavedKeys();
    void titleNamesTheFileAndItsEdits();
    // Last: it runs and quits the application's main loop.
    void quitDuringAnExchangeEndsAtOnce();

private:
    void StartPanel(const QStringList& options);
    CTOVIKView& View() { return *m_pFrame->View(); }
    // Opens key nKey's dialog for real and runs fnWhileOpen once it shows.
    void WithKeyDialog(int nKey, const std::function<void(CKeyParamDlg&)>& fnWhileOpen);
    // Saves the project and has the file dialog choose it for Upload.
    void OfferForUpload(const CProject& project);
    CUploadProgressDlg* Progress() { return m_pFrame->findChild<CUploadProgressDlg*>(); }

    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CLoggingSimulator> m_pPanel;
    std::unique_ptr<CMainFrame> m_pFrame;
    QTemporaryDir m_folder;
};

void TestLiveWindow::init()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_pInteraction = std::make_unique<CScriptedInteraction>();
    CKeyExchange::SetDefaultPauses({0ms, 0ms});
    CPanelUpload::SetPause(50ms);
    CSerialPort::SetDefaultTimeouts(WaitingTimeouts());
}

void TestLiveWindow::cleanup()
{
    m_pFrame.reset();
    m_pPanel.reset();
    m_pInteraction.reset();
    CProgramState::Reset();
}

void TestLiveWindow::StartPanel(const QStringList& options)
{
    m_pPanel = std::make_unique<CLoggingSimulator>(options);
    CProgramState::Reset({m_pPanel->SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
}

void TestLiveWindow::OfferForUpload(const CProject& project)
{
    const QString strPath = m_folder.filePath(QStringLiteral("upload.tvk"));
    QVERIFY(CProjectResultText::Report(CProjectFile::SaveProject(strPath, project), CLanguageState::Current()));
    m_pInteraction->m_strOpenAnswer = strPath;
}

void TestLiveWindow::WithKeyDialog(int nKey, const std::function<void(CKeyParamDlg&)>& fnWhileOpen)
{
    m_pInteraction->m_fnRunModal = [&fnWhileOpen](QDialog& dialog) {
        auto* pKeyDialog = qobject_cast<CKeyParamDlg*>(&dialog);
        if (!pKeyDialog)
            return int(QDialog::Rejected);
        QTimer::singleShot(0, pKeyDialog, [pKeyDialog, &fnWhileOpen] {
            if (QTest::qWaitForWindowExposed(pKeyDialog))
                fnWhileOpen(*pKeyDialog);
            pKeyDialog->done(QDialog::Rejected);
        });
        return dialog.exec();
    };
    QTest::mouseClick(&View().m_keys[nKey], Qt::LeftButton);
}

// While a Send waits on a silent panel, the window keeps painting, and a
// second Send click, a click on a key and on a caption, and Enter in the
// dialog are dropped: one line goes out, no second dialog or menu opens.
void TestLiveWindow::windowAnswersWhileSendWaits()
{
    StartPanel({QStringLiteral("--silent")});
    CPaintCounter paints;
    View().installEventFilter(&paints);
    QString strWaiting;
    int nDialogsBefore = 0;
    WithKeyDialog(4, [&](CKeyParamDlg& dialog) {
        dialog.m_editCommand->setText(QStringLiteral("A1"));
        QTimer repaint;
        connect(&repaint, &QTimer::timeout, &View(), [this] { View().update(); });
        repaint.start(20ms);
        QTimer::singleShot(400ms, &dialog, [&] {
            QVERIFY(AppSession().IsBusy());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            strWaiting = dialog.m_editFeedback->toPlainText();
            paints.m_nPaints = 0;
            nDialogsBefore = m_pInteraction->m_dialogsRun.size();
            QTest::mouseClick(Button(dialog, "3"), Qt::LeftButton);
            QTest::keyClick(dialog.m_editCommand, Qt::Key_Return);
            QTest::mouseClick(&View().m_keys[5], Qt::LeftButton);
            View().m_btnFile.OnMouseHover();
            QTest::mouseClick(&View().m_btnFile, Qt::LeftButton);
        });
        QTest::mouseClick(Button(dialog, "3"), Qt::LeftButton);
        QVERIFY(ExchangeEnds());
        QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Data Receiv Failed!"));
        QVERIFY(dialog.isVisible());
    });
    QVERIFY2(strWaiting.startsWith(QStringLiteral("Waiting for the panel")), qPrintable(strWaiting));
    QVERIFY2(paints.m_nPaints >= 3, qPrintable(QString::number(paints.m_nPaints)));
    QCOMPARE(m_pInteraction->m_dialogsRun.size(), nDialogsBefore);
    QVERIFY(m_pInteraction->m_menusDropped.isEmpty());
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
    QVERIFY(!AppSession().IsBusy());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The key dialog's Cancel ends the wait at once as a failed read would, and
// keeps the dialog open.
void TestLiveWindow::cancelAbandonsTheWait()
{
    StartPanel({QStringLiteral("--silent")});
    CSerialPort::SetDefaultTimeouts(SilentPanelTimeouts());
    QElapsedTimer sinceCancel;
    WithKeyDialog(4, [&](CKeyParamDlg& dialog) {
        QTimer::singleShot(300ms, Button(dialog, "2"), [&dialog, &sinceCancel] {
            sinceCancel.start();
            QTest::mouseClick(Button(dialog, "2"), Qt::LeftButton);
        });
        QTest::mouseClick(Button(dialog, "4"), Qt::LeftButton);
        QVERIFY(ExchangeEnds());
        QVERIFY2(sinceCancel.elapsed() < 300, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Inquire Failed!\n"));
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
}

void TestLiveWindow::quickClicksOnSendSendOneLine_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("betweenMs");
    QTest::newRow("double click") << 2 << 60;
    QTest::newRow("three clicks 0.15 s apart") << 3 << 150;
}

// Clicks on Send made while its exchange runs, the first at once as the
// dialog opens, are dropped, however late the window system hands them
// over: one line reaches the panel. A race, so tried several times.
void TestLiveWindow::quickClicksOnSendSendOneLine()
{
    QFETCH(int, clicks);
    QFETCH(int, betweenMs);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing (scripts/setup installs it)");
    // The pause before the line outlasts the clicks, as the panel's own does.
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    StartPanel({});
    constexpr int kTries = 4;
    for (int nTry = 1; nTry <= kTries; ++nTry) {
        const qsizetype nBefore = m_pPanel->ReceivedLines().size();
        // The window's thread is held up (a slow paint) while the exchange
        // ends, so the later clicks are still on their way when it has.
        const QMetaObject::Connection holdUp =
            connect(&AppSession().m_exchanges, &CExchangeController::Started, &View(),
                    [] { QTimer::singleShot(100ms, [] { QThread::msleep(800); }); });
        WithKeyDialog(4, [&](CKeyParamDlg& dialog) {
            QVERIFY(ClickThroughXServer(*Button(dialog, "3"), clicks, std::chrono::milliseconds(betweenMs)));
            QVERIFY(ExchangeEnds());
            QTest::qWait(300);
            QVERIFY(!AppSession().IsBusy());
            QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Send Successed!"));
        });
        disconnect(holdUp);
        QCOMPARE(m_pPanel->ReceivedLines().size() - nBefore, 1);
    }
}

// The progress dialog advances with each acknowledged line and shows the
// next; Cancel stops the upload before its next line and says where.
void TestLiveWindow::uploadProgressAndCancel()
{
    StartPanel({});
    CProject project;
    project.m_keys[0].m_strCommand = "ON";
    OfferForUpload(project);
    QStringList shown;
    QList<int> values;
    int nCancelledAfter = 0;
    bool bConnected = false;
    CPanelUpload::SetPause(300ms);
    QTimer watch;
    connect(&watch, &QTimer::timeout, &View(), [&] {
        auto* pProgress = m_pFrame->findChild<CUploadProgressDlg*>();
        if (!pProgress || !pProgress->isVisible())
            return;
        const QString strNow = pProgress->m_staticLineOf->text() + QLatin1Char(' ')
            + pProgress->m_staticLine->text();
        if (shown.isEmpty() || shown.last() != strNow) {
            shown << strNow;
            values << pProgress->m_progress->value();
        }
        if (!bConnected) {
            bConnected = true;
            connect(pProgress->m_progress, &QProgressBar::valueChanged, pProgress, [&, pProgress](int nValue) {
                if (nValue != 3)
                    return;
                nCancelledAfter = int(m_pPanel->ReceivedLines().size());
                QTest::mouseClick(pProgress->m_btnCancel, Qt::LeftButton);
            });
        }
    });
    watch.start(5ms);
    View().OnUpload();
    QVERIFY(ExchangeEnds());
    watch.stop();
    QVERIFY(shown.size() >= 3);
    QCOMPARE(shown.first(), QStringLiteral("line 1 of 25 /1+01ON;"));
    for (int i = 1; i < values.size(); ++i)
        QVERIFY(values[i] >= values[i - 1]);
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    for (int nLine : {2, 4})
        QVERIFY(shown.contains(QStringLiteral("line %1 of 25 ").arg(nLine)
                               + QString::fromLatin1(steps[nLine - 1].m_strLine)));
    // Cancel came during the pause before line 4 or, on a slow machine,
    // while line 4 was on its way; no line follows it. A line whose reply
    // Cancel no longer waited for counts as not sent.
    const int nSent = int(m_pPanel->ReceivedLines().size());
    QVERIFY2(nCancelledAfter == 3 || nCancelledAfter == 4, qPrintable(QString::number(nCancelledAfter)));
    QVERIFY(nSent >= nCancelledAfter && nSent <= 4);
    QCOMPARE(m_pInteraction->m_notices.size(), 1);
    const QString strNotice = m_pInteraction->m_notices.constFirst();
    QVERIFY2(strNotice == QStringLiteral("Upload cancelled before line %1 of 25.").arg(nSent + 1)
                 || strNotice == QStringLiteral("Upload cancelled before line %1 of 25.").arg(nSent),
             qPrintable(strNotice));
    QTest::qWait(500);
    QCOMPARE(int(m_pPanel->ReceivedLines().size()), nSent);
    QVERIFY(!AppSession().IsBusy());
}

// On a panel that never answers, Cancel ends the read of line 1 at once
// (it would wait 20.58 s) and says so; meanwhile the dialog counts the wait.
void TestLiveWindow::uploadCancelOnSilentPanelEndsAtOnce()
{
    StartPanel({QStringLiteral("--silent")});
    CSerialPort::SetDefaultTimeouts(SilentPanelTimeouts());
    OfferForUpload(CProject());
    View().OnUpload();
    QVERIFY(Progress());
    QVERIFY(QTest::qWaitForWindowExposed(Progress()));
    QTRY_COMPARE(m_pPanel->ReceivedLines().size(), 1);
    QTest::qWait(400);
    const QString strWait = Progress()->m_staticWait->text();
    QVERIFY2(strWait.startsWith(QStringLiteral("Waiting for the panel... ")) && strWait.endsWith(QStringLiteral(" s"))
                 && !strWait.contains(QStringLiteral("0.0 s")),
             qPrintable(strWait));
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    QTest::mouseClick(Progress()->m_btnCancel, Qt::LeftButton);
    QVERIFY(ExchangeEnds());
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload cancelled before line 1 of 25.")});
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
    QVERIFY(!Progress());
}

// Enter (and Space) on the progress dialog, where Cancel has the focus, do
// not stop the upload.
void TestLiveWindow::enterNeverCancelsAnUpload()
{
    StartPanel({});
    OfferForUpload(CProject());
    View().OnUpload();
    QVERIFY(Progress());
    QVERIFY(QTest::qWaitForWindowExposed(Progress()));
    Progress()->activateWindow();
    Progress()->m_btnCancel->setFocus();
    int nPressed = 0;
    QTimer press;
    connect(&press, &QTimer::timeout, &View(), [&] {
        if (!Progress())
            return;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(Progress()->m_btnCancel, key);
            QTest::keyClick(Progress(), key);
        }
        ++nPressed;
    });
    press.start(100ms);
    QVERIFY(ExchangeEnds());
    press.stop();
    QVERIFY(nPressed >= 5);
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload Success!")});
    QCOMPARE(m_pPanel->ReceivedLines().size(), CUploadPlan::kStepCount);
}

void TestLiveWindow::closeDuringUploadAsksToStop_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("stop") << true;
    QTest::newRow("keep uploading") << false;
}

// Closing the window during an upload asks first. Stop ends the upload
// before its next line and then closes, without a notice; otherwise the
// upload goes on to its end and the window stays.
void TestLiveWindow::closeDuringUploadAsksToStop()
{
    QFETCH(bool, stop);
    StartPanel({});
    CPanelUpload::SetPause(100ms);
    OfferForUpload(CProject());
    m_pInteraction->m_bStopAnswer = stop;
    View().OnUpload();
    QVERIFY(Progress());
    QTRY_COMPARE(Progress()->m_progress->value(), 2);
    m_pFrame->close();
    QCOMPARE(m_pInteraction->m_stopQuestions.size(), 1);
    QVERIFY(m_pInteraction->m_stopQuestions.first().contains(QStringLiteral("Stop it")));
    QVERIFY(ExchangeEnds());
    if (stop) {
        QVERIFY(!m_pFrame->isVisible());
        QVERIFY(m_pInteraction->m_notices.isEmpty());
        QVERIFY(m_pPanel->ReceivedLines().size() <= 3);
    } else {
        QVERIFY(m_pFrame->isVisible());
        QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload Success!")});
        QCOMPARE(m_pPanel->ReceivedLines().size(), CUploadPlan::kStepCount);
    }
    QVERIFY(m_pInteraction->m_saveQuestions.isEmpty());
}

// The window closed during an upload, and the question whether to stop it
// left open until the upload has ended and its notice was seen: the question
// goes away by itself (an answer would stop nothing), the window closes as
// asked, and a late click on Stop Upload reaches nothing that has gone.
void TestLiveWindow::stopQuestionWithdrawnWhenUploadEnds()
{
    StartPanel({});
    OfferForUpload(CProject());
    m_pInteraction->m_bAskForReal = true;
    bool bClosedByItself = false;
    bool bAnsweredLate = false;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto* pBox = qobject_cast<QMessageBox*>(&dialog);
        if (!pBox)
            return int(QDialog::Rejected);
        auto* pWatch = new QTimer(pBox);
        connect(pWatch, &QTimer::timeout, pBox, [&, pBox, pWatch] {
            if (AppSession().IsBusy() || m_pInteraction->m_notices.isEmpty())
                return;
            pWatch->stop();
            // The person reads the notice, then clicks Stop Upload.
            QTimer::singleShot(300ms, pBox, [&, pBox] {
                bAnsweredLate = true;
                for (QAbstractButton* pButton : pBox->buttons()) {
                    if (pButton->text() == QStringLiteral("Stop Upload"))
                        pButton->click();
                }
            });
        });
        pWatch->start(10ms);
        const int nResult = pBox->exec();
        bClosedByItself = !bAnsweredLate;
        return nResult;
    };
    View().OnUpload();
    QVERIFY(Progress());
    QTRY_VERIFY(Progress()->m_progress->value() >= 2);
    m_pFrame->close();
    QVERIFY(ExchangeEnds());
    QCOMPARE(m_pInteraction->m_stopQuestions.size(), 1);
    QVERIFY(bClosedByItself);
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload Success!")});
    QCOMPARE(m_pPanel->ReceivedLines().size(), CUploadPlan::kStepCount);
    QVERIFY(!m_pFrame->isVisible());
}

// Version on a panel that never answers: the dialog shows at once and
// counts the wait; its button reads Cancel and ends the wait, after which it
// shows "Inquire Failed!" and reads Close.
void TestLiveWindow::informationShowsItsWaitAndCancels()
{
    StartPanel({QStringLiteral("--silent")});
    CSerialPort::SetDefaultTimeouts(SilentPanelTimeouts());
    QElapsedTimer sinceCommand;
    qint64 nShownAfter = -1;
    QString strWaiting;
    QString strCancel;
    qint64 nEndedAfterCancel = -1;
    QString strAnswer;
    QString strClose;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto* pInfo = qobject_cast<CInfoDlg*>(&dialog);
        if (!pInfo)
            return int(QDialog::Rejected);
        QTimer::singleShot(0, pInfo, [&, pInfo] {
            if (!QTest::qWaitForWindowExposed(pInfo))
                return;
            nShownAfter = sinceCommand.elapsed();
            QTest::qWait(300);
            strWaiting = pInfo->m_editResult->toPlainText();
            strCancel = pInfo->m_btnClose->text();
            QElapsedTimer sinceCancel;
            sinceCancel.start();
            QTest::mouseClick(pInfo->m_btnClose, Qt::LeftButton);
            if (!QTest::qWaitFor([pInfo] { return !pInfo->IsQuerying(); }, 5000))
                return;
            nEndedAfterCancel = sinceCancel.elapsed();
            strAnswer = pInfo->m_editResult->toPlainText();
            strClose = pInfo->m_btnClose->text();
            QTest::mouseClick(pInfo->m_btnClose, Qt::LeftButton);
        });
        return dialog.exec();
    };
    sinceCommand.start();
    View().OnVersion();
    QVERIFY2(nShownAfter >= 0 && nShownAfter < 1000, qPrintable(QString::number(nShownAfter)));
    QVERIFY2(strWaiting.startsWith(QStringLiteral("Waiting for the panel... ")), qPrintable(strWaiting));
    QCOMPARE(strCancel, QStringLiteral("Cancel"));
    QVERIFY2(nEndedAfterCancel >= 0 && nEndedAfterCancel < 300, qPrintable(QString::number(nEndedAfterCancel)));
    QCOMPARE(strAnswer, QStringLiteral("Inquire Failed!"));
    QCOMPARE(strClose, QStringLiteral("Close"));
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
    QVERIFY(!AppSession().IsBusy());
}

void TestLiveWindow::closeAsksToSaveUnsavedKeys_data()
{
    QTest::addColumn<CInteraction::SaveChoice>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << CInteraction::SaveChoice::Save << true << true;
    QTest::newRow("discard") << CInteraction::SaveChoice::Discard << true << false;
    QTest::newRow("cancel") << CInteraction::SaveChoice::Cancel << false << false;
}

// Closing the window with keys changed since the last Open or Save asks
// first; Cancel keeps the window, Save writes the project file.
void TestLiveWindow::closeAsksToSaveUnsavedKeys()
{
    QFETCH(CInteraction::SaveChoice, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    StartPanel({});
    m_pFrame->close();
    QVERIFY(m_pInteraction->m_saveQuestions.isEmpty());
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));

    CKeyRecord lights = AppSession().m_document.Key(2);
    lights.m_strLabel = "Lights";
    AppSession().m_document.ReplaceKey(2, lights);
    const QString strPath = m_folder.filePath(QStringLiteral("kept.tvk"));
    QFile::remove(strPath);
    m_pInteraction->m_strSaveAnswer = strPath;
    m_pInteraction->m_saveAnswer = answer;
    m_pFrame->close();
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), 1);
    QVERIFY(m_pInteraction->m_saveQuestions.first().contains(QStringLiteral("Save them?")));
    QCOMPARE(m_pFrame->isVisible(), !closed);
    QCOMPARE(QFile::exists(strPath), saved);
    if (saved) {
        CProject project;
        QVERIFY(CProjectResultText::Report(CProjectFile::LoadProject(strPath, project), CLanguageState::Current()));
        QCOMPARE(project.m_keys[2].m_strLabel, QByteArray("Lights"));
    }
}

namespace {

// The window's name as the X server holds it for the window manager.
QString XWindowName(const QWidget& window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window.winId())});
    if (!xdotool.waitForFinished())
        return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

} // namespace

// What the desktop shows in the title bar: the project's file, "*" while
// it has edits not saved, gone once Save writes them.
void TestLiveWindow::titleNamesTheFileAndItsEdits()
{
    StartPanel({});
    QTRY_COMPARE(XWindowName(*m_pFrame), QStringLiteral("default.tvk – HARVOK - DELVA"));
    const QString strPath = m_folder.filePath(QStringLiteral("meeting-room.tvk"));
    QVERIFY(CProjectResultText::Report(CProjectFile::SaveProject(strPath, CProject()), CLanguageState::Current()));
    QVERIFY(View().LoadProject(strPath));
    CKeyRecord lights = AppSession().m_document.Key(2);
    lights.m_strLabel = "Lights";
    AppSession().m_document.ReplaceKey(2, lights);
    QTRY_COMPARE(XWindowName(*m_pFrame), QStringLiteral("meeting-room.tvk* – HARVOK - DELVA"));
    View().OnFileSave();
    QTRY_COMPARE(XWindowName(*m_pFrame), QStringLiteral("meeting-room.tvk – HARVOK - DELVA"));
    QVERIFY(m_pInteraction->m_fileRequests.isEmpty());
    CProject saved;
    QVERIFY(CProjectResultText::Report(CProjectFile::LoadProject(strPath, saved), CLanguageState::Current()));
    QCOMPARE(saved.m_keys[2].m_strLabel, QByteArray("Lights"));
}

// Exit while an upload waits on a panel that never answers: the main loop
// ends at once, the worker joined, and dialogs open normally afterwards.
void TestLiveWindow::quitDuringAnExchangeEndsAtOnce()
{
    StartPanel({QStringLiteral("--silent")});
    CSerialPort::SetDefaultTimeouts(SilentPanelTimeouts());
    OfferForUpload(CProject());
    View().OnUpload();
    QVERIFY(AppSession().IsBusy());
    QElapsedTimer sinceExit;
    QTimer::singleShot(500ms, &View(), [&] {
        sinceExit.start();
        View().OnExit();
    });
    QCoreApplication::exec();
    QVERIFY2(sinceExit.isValid() && sinceExit.elapsed() < 1000, qPrintable(QString::number(sinceExit.elapsed())));
    QVERIFY(!AppSession().m_exchanges.IsWorkerRunning());
    QVERIFY(ExchangeEnds(1000));
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
    QVERIFY(m_pInteraction->m_notices.isEmpty());

    bool bDialogRan = false;
    WithKeyDialog(4, [&bDialogRan](CKeyParamDlg&) { bDialogRan = true; });
    QVERIFY(bDialogRan);
}

int main(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestLiveWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livewindow.moc"
