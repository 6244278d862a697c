// The window under a real X server (run through xvfb-run): what a user sees
// while an exchange talks to the panel.
#include "CliProjects.h"
#include "KeyExchange.h"
#include "KeyParamDlg.h"
#include "LoggingSimulator.h"
#include "MainFrame.h"
#include "PanelUpload.h"
#include "ProgramState.h"
#include "ProjectFile.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"
#include "UploadPlan.h"
#include "UploadProgressDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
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

} // namespace

class TestLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowAnswersWhileSendWaits();
    void cancelAbandonsTheWait();
    void uploadProgressAndCancel();
    void closeAsksToSaveUnsavedKeys_data();
    void closeAsksToSaveUnsavedKeys();

private:
    void StartPanel(const QStringList& options);
    CTOVIKView& View() { return *m_pFrame->View(); }
    // Opens key nKey's dialog for real and runs fnWhileOpen once it shows.
    void WithKeyDialog(int nKey, const std::function<void(CKeyParamDlg&)>& fnWhileOpen);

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
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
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
    CSerialPort::SetDefaultTimeouts([] {
        CSerialTimeouts timeouts;
        timeouts.m_readTotalConstant = 20580ms;
        return timeouts;
    }());
    QElapsedTimer elapsed;
    WithKeyDialog(4, [&](CKeyParamDlg& dialog) {
        QTimer::singleShot(300ms, Button(dialog, "2"), [&dialog] {
            QTest::mouseClick(Button(dialog, "2"), Qt::LeftButton);
        });
        elapsed.start();
        QTest::mouseClick(Button(dialog, "4"), Qt::LeftButton);
        QVERIFY(elapsed.elapsed() < 10000);
        QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Inquire Failed!\n"));
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(m_pPanel->ReceivedLines().size(), 1);
}

// The progress dialog advances with each acknowledged line and shows the
// next; Cancel stops the upload before its next line and says where.
void TestLiveWindow::uploadProgressAndCancel()
{
    StartPanel({});
    CProject project;
    project.m_keys[0].m_strCommand = "ON";
    const QString strPath = m_folder.filePath(QStringLiteral("upload.tvk"));
    QVERIFY(CProjectFile::SaveProject(strPath, project).Report());
    m_pInteraction->m_strOpenAnswer = strPath;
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
    // while line 4 was on its way; no line follows it.
    const int nSent = int(m_pPanel->ReceivedLines().size());
    QVERIFY2(nCancelledAfter == 3 || nCancelledAfter == 4, qPrintable(QString::number(nCancelledAfter)));
    QVERIFY(nSent >= nCancelledAfter && nSent <= 4);
    QCOMPARE(m_pInteraction->m_notices,
             QStringList{QStringLiteral("Upload cancelled before line %1 of 25.").arg(nSent + 1)});
    QTest::qWait(500);
    QCOMPARE(int(m_pPanel->ReceivedLines().size()), nSent);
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
        QVERIFY(CProjectFile::LoadProject(strPath, project).Report());
        QCOMPARE(project.m_keys[2].m_strLabel, QByteArray("Lights"));
    }
}

int main(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestLiveWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livewindow.moc"
