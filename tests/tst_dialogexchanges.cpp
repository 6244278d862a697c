/*
 * Drives the main window, the key, information and verify dialogs and the upload against a
 * simulated panel, then checks what the user is shown, what the project keeps and which lines
 * reached the panel. A scripted interaction stands in for the user: it supplies file and save
 * answers, records messages and notices, and runs a callback in place of each modal dialog.
 * Exchanges run off the window's thread, so a test starts one, waits until the session is no
 * longer busy and only then reads the result. Port timeouts and pauses are process-wide defaults,
 * shortened before each test and restored after the last.
 */
#include "BackgroundSimulator.h"
#include "CliRun.h"
#include "CodePage.h"
#include "GuiTestMain.h"
#include "InfoDlg.h"
#include "KeyExchange.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "PanelKeys.h"
#include "PanelProtocol.h"
#include "PanelUpload.h"
#include "ProgramState.h"
#include "ProjectFile.h"
#include "PtyPair.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "StoppedOutput.h"
#include "TOVIKView.h"
#include "VerifyDlg.h"
#include "WindowSettings.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

// Qt Test keeps table cells as QVariant, so these two types must be known to the meta-type system
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(CSimulatorOptions)
Q_DECLARE_METATYPE(CKeyExchange::QueryButton)

namespace {

// Wire emulation is off in every panel made here, so the emulation adds no delay of its own to the
// tests. A stop count of 23 gives a panel that answers 23 lines and is silent from the 24th on;
// without a count it does not fall silent that way.
CSimulatorOptions Panel(bool bSilent = false, bool bWrongEcho = false, std::optional<int> nStopAfter = {})
{
    CSimulatorOptions options;
    options.m_bWireEmulation = false;
    options.m_bSilent = bSilent;
    options.m_bWrongEcho = bWrongEcho;
    options.m_nStopAfter = nStopAfter;
    return options;
}

// The part that grows with the number of bytes is zero, so a read gives up after 300 ms however
// much it asked for. Write timeouts keep their defaults.
CSerialTimeouts ShortTimeouts()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = 300ms;
    return timeouts;
}

// Builds a key straight from raw bytes, without the dialog's edit fields, so a test can hold a
// command such as "x;/1+06EV" that came in with a file.
CKeyRecord Record(const char* pszKeyNo, const QByteArray& strCommand, const QByteArray& strCommand2 = {})
{
    CKeyRecord key = CPanelKeys::NewRecord(pszKeyNo, pszKeyNo, 1);
    key.m_strCommand = strCommand;
    key.m_strCommand2 = strCommand2;
    return key;
}

} // namespace

// The dialogs and the Upload command talking to a simulated panel.
namespace {

// "Open Com Failed!" and, on its own line, why: here COM1's device is missing.
bool SaysPortIsMissing(const QString& strShown)
{
    // Exactly two lines are required, so a message without the reason fails, and so does one with
    // text added after it.
    const QStringList lines = strShown.split(QLatin1Char('\n'));
    return lines.size() == 2 && lines.at(0) == QStringLiteral("Open Com Failed!")
        && lines.at(1).startsWith(QStringLiteral("COM1 (/dev/no-such-panel) is not present"));
}

// The exchange a handler started runs off the window's thread; its outcome
// is shown once it has ended.
bool ExchangeEnds()
{
    // qWaitFor keeps the event loop running, which the window's thread needs to receive the
    // outcome. The 30 seconds are only a ceiling; the longest exchange here is an upload of 25
    // lines with the real pause before each. The result is false if the session is still busy by
    // then.
    return QTest::qWaitFor([] { return !AppSession().IsBusy(); }, 30000);
}

} // namespace

class TestDialogExchanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void send_data();
    void send();
    void sendAsTheCommandLineSends_data();
    void sendAsTheCommandLineSends();
    void sendStoresTheEditsBeforeTheExchange();
    void sendAsksToSaveOnlyAfterAnEdit_data();
    void sendAsksToSaveOnlyAfterAnEdit();
    void sendWithoutPortStoresNothing();
    void sendOnPortThatCannotOpen();
    void failedWriteIsShownOnTheWindowsThread();
    void sendWhileBusyDoesNothing();
    void query_data();
    void query();
    void queryOnPortThatCannotOpenShowsMessageBox();
    void information_data();
    void information();
    void informationOnPortThatCannotOpen();
    void uploadSendsTheProject();
    void uploadEndsAtTheFirstUnansweredLine();
    void uploadWithoutPortAsksForNoFile();
    void uploadOfRejectedFileOpensNoPort();
    void uploadOnPortThatCannotOpenKeepsTheProject();
    void loadedLineEndIsNeverSent_data();
    void loadedLineEndIsNeverSent();
    void uploadOfLoadedLineEndSendsNothing();
    void uploadAllKeysChecksEveryLineFirst();
    void verifyMarksTheChangedKeyAndTakesItsCommand();
    void uploadThenVerifyWhenTicked();
    void verifyCancelEndsTheWaitAtOnce();
    void readFromPanelFillsANewProject();

private:
    void StartPanel(const CSimulatorOptions& options);
    // Opens the key dialog on the record and runs fnWhileOpen in place of
    // the user.
    void RunKeyDialog(CKeyRecord& key, const std::function<void(CKeyParamDlg&)>& fnWhileOpen);
    QString SaveProject(const CProject& project);

    // Created per test by StartPanel, or directly by a test that needs no window. It stays empty
    // in tests without a panel.
    std::unique_ptr<CBackgroundSimulator> m_pPanel;
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CMainFrame> m_pFrame;
    // Lives as long as the test object, so files written by one test are still there for the next,
    // and SaveProject overwrites its own.
    QTemporaryDir m_folder;
};

// Runs before each test and each table row, so a test may change the timeouts or the upload pause
// and the next one starts from the short values again. The interaction is created first because
// windows built later in the test rely on it for their answers.
void TestDialogExchanges::init()
{
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    CKeyExchange::SetDefaultPauses(CExchangePauses{0ms, 20ms});
    CPanelUpload::SetPause(0ms);
    m_pInteraction = std::make_unique<CScriptedInteraction>();
}

void TestDialogExchanges::cleanup()
{
    // The frame goes first, so that neither the panel nor the scripted answers disappear while a
    // window that uses them still exists.
    m_pFrame.reset();
    m_pPanel.reset();
    m_pInteraction.reset();
}

void TestDialogExchanges::cleanupTestCase()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
}

// The panel on COM1, selected by the start-up probe.
void TestDialogExchanges::StartPanel(const CSimulatorOptions& options)
{
    m_pPanel = std::make_unique<CBackgroundSimulator>(options);
    // The simulator's device becomes the session's only port, COM1. The frame is created after it,
    // since its start-up probe has to find that port. The probe finishes later, hence the polling
    // comparison; a handler called before it would find no port selected.
    CProgramState::Reset({m_pPanel->SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
}

// Returns the record as the dialog holds it after closing. The dialog is always closed as
// rejected, yet the record is copied back, so a caller sees exactly what Send stored: text typed
// but not sent does not show up in it. Any other modal dialog that opens meanwhile is rejected
// without calling fnWhileOpen.
void TestDialogExchanges::RunKeyDialog(CKeyRecord& key, const std::function<void(CKeyParamDlg&)>& fnWhileOpen)
{
    m_pInteraction->m_fnRunModal = [&fnWhileOpen](QDialog& dialog) {
        if (auto* pKeyDialog = qobject_cast<CKeyParamDlg*>(&dialog))
            fnWhileOpen(*pKeyDialog);
        return int(QDialog::Rejected);
    };
    CKeyParamDlg dialog(AppSession(), key, nullptr);
    dialog.OpenForKey();
    key = dialog.Record();
}

// The dialog fills as the panel answers; the changed key is marked, and its
// command, taken from the panel, is an edit of the project like any other.
void TestDialogExchanges::verifyMarksTheChangedKeyAndTakesItsCommand()
{
    StartPanel(Panel());
    // Gives every key a distinct command, so that a match in the dialog cannot come from two keys
    // holding the same text.
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        CKeyRecord key = AppSession().m_document.Key(i);
        key.m_strCommand = "C" + key.m_strKeyNo;
        key.m_strCommand2 = CPanelKeys::HasTwoCommands(key.m_strKeyNo) ? "D" + key.m_strKeyNo : QByteArray();
        AppSession().m_document.ReplaceKey(i, key);
    }
    CProject onPanel = AppSession().m_document.Project();
    onPanel.m_keys[20].m_strCommand2 = "PANEL";
    {
        // The block closes the port before the verification starts. An open CSerialPort holds the
        // device, and the window could not open it a second time.
        CSerialPort port;
        QVERIFY(port.Open(m_pPanel->SlavePath()));
        QVERIFY(CPanelUpload::UploadAllKeys(port, onPanel.m_keys).IsAcknowledged());
    }
    QString strSummary;
    QString strResult;
    bool bModifiedBefore = true;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto& verify = static_cast<CVerifyDlg&>(dialog);
        QTest::qWaitFor([&verify] { return !verify.IsRunning(); }, 20000);
        strResult = verify.m_table->item(22, 4)->text();
        // Taken after the comparison but before the command is accepted, to show that verifying
        // alone leaves the modified flag as it was.
        bModifiedBefore = AppSession().m_document.IsModified();
        verify.m_table->selectRow(22);
        verify.TakePanelCommand();
        strSummary = verify.m_staticSummary->text();
        return int(QDialog::Accepted);
    };
    const bool bModifiedAtStart = AppSession().m_document.IsModified();
    m_pFrame->View()->OnVerify();
    QCOMPARE(strResult, QStringLiteral("differs"));
    QCOMPARE(AppSession().m_document.Key(20).m_strCommand2, QByteArray("PANEL"));
    QCOMPARE(AppSession().m_document.IsModified(), true);
    QCOMPARE(bModifiedBefore, bModifiedAtStart);
    // After the command is taken the summary counts again: keys 01 to 19 have one command each,
    // keys 20 and 21 two each, which makes 23. The rate keys 27 and 28 are not part of the count.
    QVERIFY2(strSummary.startsWith(QStringLiteral("23 of 23 commands match.")), qPrintable(strSummary));
    QCOMPARE(m_pPanel->ReceivedLineTexts().constLast(), QByteArray("/+2523;"));
}

// The check box, remembered from the last upload, has a successful upload
// followed by the verification of what was sent.
void TestDialogExchanges::uploadThenVerifyWhenTicked()
{
    StartPanel(Panel());
    // Set directly in the stored settings, as though an earlier upload had left the box ticked.
    CWindowSettings::SetVerifyAfterUpload(true);
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[i].m_strCommand = "U" + QByteArray::number(i + 1);
    m_pInteraction->m_strOpenAnswer = SaveProject(project);
    QString strSummary;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        if (auto* pVerify = qobject_cast<CVerifyDlg*>(&dialog)) {
            QTest::qWaitFor([pVerify] { return !pVerify->IsRunning(); }, 20000);
            strSummary = pVerify->m_staticSummary->text();
        }
        return int(QDialog::Accepted);
    };
    m_pFrame->View()->OnUpload();
    QVERIFY(ExchangeEnds());
    // The verification opens only after the upload has ended, so the session being idle does not
    // yet mean that the dialog has run. The summary is therefore polled for.
    QTRY_VERIFY(!strSummary.isEmpty());
    // Put back before the comparisons, because a failing QCOMPARE leaves the method at once and
    // the setting would stay on for later tests.
    CWindowSettings::SetVerifyAfterUpload(false);
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload Success!")});
    QVERIFY2(strSummary.startsWith(QStringLiteral("23 of 23 commands match.")), qPrintable(strSummary));
    // The upload sends 25 lines, two of them for the rate keys, and the verification then asks for
    // 23 commands.
    QCOMPARE(m_pPanel->ReceivedLineTexts().size(), 25 + 23);
}

void TestDialogExchanges::verifyCancelEndsTheWaitAtOnce()
{
    // Under the short timeouts the read would give up by itself after 300 ms, well inside the
    // second allowed below, and the test could pass without any cancelling. The class defaults
    // keep the wait going.
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    StartPanel(Panel(true));
    QElapsedTimer cancelled;
    QString strSummary;
    QString strWaiting;
    QStringList results;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto& verify = static_cast<CVerifyDlg&>(dialog);
        // Cancelling makes sense only once the first question is out, so the callback waits until
        // the panel has logged it. The further 250 ms give the dialog time to show its waiting
        // text.
        QTest::qWaitFor([this] { return m_pPanel->ReceivedLineTexts().size() == 1; }, 5000);
        // The wait is counted as the key dialog counts it.
        QTest::qWait(250);
        strWaiting = verify.m_staticSummary->text();
        cancelled.start();
        verify.reject();
        // Rejecting the dialog only asks the exchange to stop. The summary and the row texts are
        // read once it has really ended.
        QTest::qWaitFor([&verify] { return !verify.IsRunning(); }, 30000);
        strSummary = verify.m_staticSummary->text();
        for (int nRow : {0, 1})
            results << verify.m_table->item(nRow, 4)->text();
        return int(QDialog::Rejected);
    };
    m_pFrame->View()->OnVerify();
    CSerialPort::SetDefaultTimeouts(ShortTimeouts());
    QVERIFY2(cancelled.elapsed() < 1000, qPrintable(QString::number(cancelled.elapsed())));
    QCOMPARE(m_pPanel->ReceivedLineTexts().size(), 1);
    QVERIFY2(strWaiting.startsWith(QStringLiteral("Waiting for the panel")), qPrintable(strWaiting));
    QVERIFY2(strSummary.contains(QStringLiteral("Stopped")), qPrintable(strSummary));
    // Key 01 was asked; its reply was not awaited. Key 02 never was.
    QCOMPARE(results, (QStringList{QStringLiteral("asked, reply not awaited"), QStringLiteral("not asked")}));
}

void TestDialogExchanges::readFromPanelFillsANewProject()
{
    StartPanel(Panel());
    CProject onPanel;
    // The number is the index and not the key number, so "R6" belongs to index 6, which is key 07.
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        onPanel.m_keys[size_t(i)].m_strCommand = "R" + QByteArray::number(i);
    {
        CSerialPort port;
        QVERIFY(port.Open(m_pPanel->SlavePath()));
        QVERIFY(CPanelUpload::UploadAllKeys(port, onPanel.m_keys).IsAcknowledged());
    }
    // A reader meets the bar's count as its text says it, and not the Take
    // button, which reading hides.
    QStringList heard;
    m_pInteraction->m_fnRunModal = [&heard](QDialog& dialog) {
        auto& read = static_cast<CVerifyDlg&>(dialog);
        QTest::qWaitFor([&read] { return !read.IsRunning(); }, 20000);
        QAccessibleInterface* pDialog = QAccessible::queryAccessibleInterface(&read);
        // A hidden child that is still in the accessible tree would add its name to the list. With
        // none, only the bar's name, description and text are left, which is why three entries are
        // expected below.
        for (int nChild = 0; nChild < pDialog->childCount(); ++nChild) {
            if (static_cast<QWidget*>(pDialog->child(nChild)->object())->isHidden())
                heard << pDialog->child(nChild)->text(QAccessible::Name);
        }
        QAccessibleInterface* pProgress = QAccessible::queryAccessibleInterface(read.m_progress);
        heard << pProgress->text(QAccessible::Name) << pProgress->text(QAccessible::Description)
              << read.m_progress->text();
        return int(QDialog::Accepted);
    };
    m_pFrame->View()->OnReadFromPanel();
    QCOMPARE(heard.size(), 3);
    // The bar must have a name, and the description a screen reader gets must equal the text the
    // bar shows.
    QVERIFY2(!heard.constFirst().isEmpty() && heard.at(1) == heard.at(2), qPrintable(heard.join(QLatin1Char('|'))));
    QCOMPARE(AppSession().m_document.Key(6).m_strCommand, QByteArray("R6"));
    // Reading starts from a new project, so the key has the panel's command but no label, and the
    // result counts as unsaved.
    QVERIFY(AppSession().m_document.Key(6).m_strLabel.isEmpty());
    QVERIFY(AppSession().m_document.IsModified());
}

// Uses one fixed file name and returns an empty path if writing fails, so the test that loads the
// file fails in its own checks.
QString TestDialogExchanges::SaveProject(const CProject& project)
{
    const QString strPath = m_folder.filePath(QStringLiteral("upload.tvk"));
    if (!CProjectFile::SaveProject(strPath, project).Succeeded())
        return {};
    return strPath;
}

// Every row sends "PWR ON" and "VOL-" with group 3. An ordinary key puts the group into its line,
// "/3+05PWR ON;", while keys 19 to 21 have "*" in that place. Key 20 occupies line numbers 20 and
// 21, so key 21 sends 22 and 23. After a failed first line the second is not sent. A silent panel
// reads "Data Receiv Failed!" for a key with one line but "Send Error!" for key 21.
void TestDialogExchanges::send_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<QList<QByteArray>>("lines");

    const QString strSuccess = QStringLiteral("Send Successed!");
    const QString strError = QStringLiteral("Send Error!");
    const QString strNoData = QStringLiteral("Data Receiv Failed!");
    QTest::newRow("ordinary") << Panel() << QByteArray("05") << strSuccess << QList<QByteArray>{"/3+05PWR ON;"};
    QTest::newRow("19") << Panel() << QByteArray("19") << strSuccess << QList<QByteArray>{"/*+19PWR ON;"};
    QTest::newRow("27") << Panel() << QByteArray("27") << strSuccess << QList<QByteArray>{"/+2702;"};
    QTest::newRow("28") << Panel() << QByteArray("28") << strSuccess << QList<QByteArray>{"/+2832;"};
    QTest::newRow("20, two lines") << Panel() << QByteArray("20") << strSuccess
                                   << QList<QByteArray>{"/*+20PWR ON;", "/*+21VOL-;"};
    QTest::newRow("21, two lines") << Panel() << QByteArray("21") << strSuccess
                                   << QList<QByteArray>{"/*+22PWR ON;", "/*+23VOL-;"};
    QTest::newRow("wrong echo") << Panel(false, true) << QByteArray("05") << strError
                                << QList<QByteArray>{"/3+05PWR ON;"};
    QTest::newRow("wrong echo, 20: no second line") << Panel(false, true) << QByteArray("20") << strError
                                                    << QList<QByteArray>{"/*+20PWR ON;"};
    QTest::newRow("silent") << Panel(true) << QByteArray("05") << strNoData << QList<QByteArray>{"/3+05PWR ON;"};
    QTest::newRow("silent, 21: Send Error") << Panel(true) << QByteArray("21") << strError
                                            << QList<QByteArray>{"/*+22PWR ON;"};
}

void TestDialogExchanges::send()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(QByteArray, keyNo);
    QFETCH(QString, feedback);
    QFETCH(QList<QByteArray>, lines);
    StartPanel(panel);
    CKeyRecord key = Record(keyNo.constData(), "PWR ON", "VOL-");
    key.m_nGroup = 3;
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    QCOMPARE(strShown, feedback);
    QTRY_COMPARE(m_pPanel->ReceivedLineTexts(), lines);
    QVERIFY(m_pInteraction->m_messages.isEmpty());
    // A successful Send on key 27 stores the panel's reply as the key's command, replacing the
    // "PWR ON" the record came with.
    if (keyNo == "27" && feedback == QStringLiteral("Send Successed!"))
        QCOMPARE(key.m_strCommand, QByteArray(CPanelProtocol::kAllBaudReply));
}

void TestDialogExchanges::sendAsTheCommandLineSends_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        QTest::newRow(CPanelKeys::Table()[i].pszKeyNo) << i;
}

// The same edits in the key dialog and on delva-cli's command line put the
// same lines on the wire and end in the same outcome.
void TestDialogExchanges::sendAsTheCommandLineSends()
{
    QFETCH(int, index);
    const QByteArray keyNo = CPanelKeys::Table()[index].pszKeyNo;
    const QString strCommand = QStringLiteral("ON ") + QString::fromLatin1(keyNo);
    const QString strCommand2 = QStringLiteral("OFF ") + QString::fromLatin1(keyNo);
    const int nGroup = 3;
    const int nBaud = 4;
    // Used to wait until the dialog's lines have all arrived, because that list is the expected
    // value for the command line's run. Key 20 gives two lines, key 05 one.
    const int nLines = CPanelKeys::HasTwoCommands(keyNo) ? 2 : 1;

    StartPanel(Panel());
    CKeyRecord key = CPanelKeys::DefaultRecords()[index];
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.m_editCommand->setText(strCommand);
        dialog.m_editCommand2->setText(strCommand2);
        // The fields that matter depend on the key. The group list is empty for keys without a
        // group and the rate box is disabled for keys without a rate. List positions start at 0,
        // so group 3 is position 2 and rate 4 is position 3.
        if (dialog.m_cbGroup->count() > 0)
            dialog.m_cbGroup->setCurrentIndex(nGroup - 1);
        if (dialog.m_cbBaud->isEnabled())
            dialog.m_cbBaud->setCurrentIndex(nBaud - 1);
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    QTRY_COMPARE(m_pPanel->ReceivedLineTexts().size(), nLines);

    // A second panel, so that the lines of the two runs are logged apart and can be compared as
    // whole lists.
    CBackgroundSimulator cliPanel(Panel());
    QStringList arguments = {QStringLiteral("--port"), cliPanel.SlavePath(), QStringLiteral("send"),
                             QStringLiteral("--key"), QString::fromLatin1(keyNo)};
    // The options follow the same key properties that decide the dialog's fields: a rate key gets
    // --baud and no --command, and --command2 is added only for a key with two commands.
    if (!CPanelKeys::SetsRate(keyNo))
        arguments << QStringLiteral("--command") << strCommand;
    if (CPanelKeys::HasTwoCommands(keyNo))
        arguments << QStringLiteral("--command2") << strCommand2;
    if (CPanelKeys::HasGroupList(keyNo))
        arguments << QStringLiteral("--group") << QString::number(nGroup);
    if (CPanelKeys::SetsRate(keyNo))
        arguments << QStringLiteral("--baud") << QString::number(nBaud);
    const CCliRun run = CCliRun::Run(arguments);
    QTRY_COMPARE(cliPanel.ReceivedLineTexts(), m_pPanel->ReceivedLineTexts());
    QVERIFY(!strShown.isEmpty());
    // Both streams are searched, so the dialog's feedback only has to appear somewhere in what the
    // command printed.
    QVERIFY2(QString::fromUtf8(run.m_strOut + run.m_strErr).contains(strShown), run.m_strErr.constData());
}

void TestDialogExchanges::sendStoresTheEditsBeforeTheExchange()
{
    StartPanel(Panel());
    CKeyRecord key = Record("07", "OLD");
    RunKeyDialog(key, [](CKeyParamDlg& dialog) {
        dialog.m_editLabel->setText(QStringLiteral("幕布"));
        dialog.m_editCommand->setText(QStringLiteral("SCR DN"));
        // Position 4 in the list is group 5, which is the group in the stored key and in the line
        // "/5+07SCR DN;".
        dialog.m_cbGroup->setCurrentIndex(4);
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
    });
    // The label is typed as Unicode but stored as bytes of the project's code page, so the
    // expected value goes through the same conversion.
    QCOMPARE(key.m_strLabel, CCodePage::FromUnicode(QStringLiteral("幕布")));
    QCOMPARE(key.m_strCommand, QByteArray("SCR DN"));
    QCOMPARE(key.m_nGroup, 5);
    QCOMPARE(key.m_nBaudIndex, 1);
    QTRY_COMPARE(m_pPanel->ReceivedLineTexts(), QList<QByteArray>{"/5+07SCR DN;"});
}

void TestDialogExchanges::sendAsksToSaveOnlyAfterAnEdit_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("storesSomething");
    QTest::addColumn<bool>("asks");
    // Indexes 4, 18, 19 and 20 are keys 05, 19, 20 and 21, and 21 and 22 are the rate keys 27 and
    // 28. Sending without an edit changes the stored record except for the two keys with two
    // commands, and in none of these rows may closing ask to save.
    for (int nIndex : {4, 18, 19, 20, 21, 22}) {
        const bool bStores = !CPanelKeys::HasTwoCommands(CPanelKeys::Table()[nIndex].pszKeyNo);
        QTest::newRow(CPanelKeys::Table()[nIndex].pszKeyNo) << nIndex << QString() << bStores << false;
    }
    QTest::newRow("05, command typed") << 4 << QStringLiteral("SCR UP") << true << true;
}

// Send stores what the dialog shows into the key (an ordinary key's hidden
// rate becomes 1, a baud-rate key keeps the panel's reply as its command),
// but unless the user edited something there is nothing to save.
void TestDialogExchanges::sendAsksToSaveOnlyAfterAnEdit()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(bool, storesSomething);
    QFETCH(bool, asks);
    StartPanel(Panel());
    CProject project;
    for (CKeyRecord& key : project.m_keys)
        key.m_strCommand = "PWR ON";
    // Loading from a file gives the document a saved state, so a save question at the end can come
    // only from what happens in the dialog.
    QVERIFY(m_pFrame->View()->LoadProject(SaveProject(project)));
    m_pInteraction->m_fnRunModal = [&typed](QDialog& dialog) {
        auto& keyDialog = static_cast<CKeyParamDlg&>(dialog);
        if (!typed.isEmpty())
            keyDialog.m_editCommand->setText(typed);
        QTest::mouseClick(keyDialog.findChild<QPushButton*>(QStringLiteral("3")), Qt::LeftButton);
        // QVERIFY returns without a value when it fails, which does not compile in a callback that
        // returns int. The inner lambda gives it a void function to return from.
        [] { QVERIFY(ExchangeEnds()); }();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(&m_pFrame->View()->m_keys[index], Qt::LeftButton);
    QTRY_VERIFY(!m_pPanel->ReceivedLineTexts().isEmpty());
    // Compares the whole record with the one that was saved, so a change in any compared field
    // counts as stored, not just the command.
    QCOMPARE(AppSession().m_document.Key(index) == project.m_keys[index], !storesSomething);
    // The answer is set before closing. In rows where nothing was edited the question must not
    // come up, and the count of questions shows that.
    m_pInteraction->m_saveAnswer = CInteraction::SaveChoice::Cancel;
    m_pFrame->close();
    QCOMPARE(m_pInteraction->m_saveQuestions.size(), asks ? 1 : 0);
}

// With no device in the session no port is selected. Send must stop before it stores the typed
// "NEW", and Query must stop too, so the same message appears twice and the record is unchanged.
void TestDialogExchanges::sendWithoutPortStoresNothing()
{
    CProgramState::Reset();
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    CKeyRecord key = Record("07", "OLD");
    const CKeyRecord before = key;
    RunKeyDialog(key, [](CKeyParamDlg& dialog) {
        dialog.m_editCommand->setText(QStringLiteral("NEW"));
        dialog.OnSend();
        dialog.OnQueryKey();
    });
    QVERIFY(key == before);
    QCOMPARE(m_pInteraction->m_messages,
             (QStringList{QStringLiteral("Please Choosed Com Opend"), QStringLiteral("Please Choosed Com Opend")}));
}

void TestDialogExchanges::sendOnPortThatCannotOpen()
{
    StartPanel(Panel());
    // The variable is changed after the probe has selected COM1, so the port is still chosen but
    // its device is gone when Send opens it.
    qputenv("DELVA_COM1", "/dev/no-such-panel");
    CKeyRecord key = Record("07", "OLD");
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.m_editCommand->setText(QStringLiteral("NEW"));
        dialog.m_cbGroup->setCurrentIndex(1);
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    QVERIFY2(SaysPortIsMissing(strShown), qPrintable(strShown));
    // The edits are stored before the port is opened, so they stay in the key although nothing was
    // sent. Position 1 in the list is group 2.
    QCOMPARE(key.m_strCommand, QByteArray("NEW"));
    QCOMPARE(key.m_nGroup, 2);
}

// A line that cannot leave (the far end reads nothing): "Data Send Failed!"
// comes with the exchange's end, shown on the window's thread, never from
// the exchange's.
void TestDialogExchanges::failedWriteIsShownOnTheWindowsThread()
{
    CPtyPair pty;
    // A bare pseudo-terminal pair is used in place of the simulator, because the simulator would
    // read the line. Its output is stopped before the window exists and stays stopped until the
    // test ends.
    const CStoppedOutput stopped(pty.SlavePath());
    CSerialTimeouts timeouts = ShortTimeouts();
    // The write gives up after 200 ms whatever the length of the line. The timeouts are set before
    // the frame and its port are created.
    timeouts.m_writeTotalMultiplier = 0ms;
    timeouts.m_writeTotalConstant = 200ms;
    CSerialPort::SetDefaultTimeouts(timeouts);
    CProgramState::Reset({pty.SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
    CKeyRecord key = Record("07", "OLD");
    RunKeyDialog(key, [](CKeyParamDlg& dialog) {
        dialog.m_editCommand->setText(QStringLiteral("NEW"));
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
    });
    QCOMPARE(m_pInteraction->m_messages, QStringList{QStringLiteral("Data Send Failed!")});
    QCOMPARE(m_pInteraction->m_nShownOffGuiThread, 0);
}

// While a Query waits on a panel that never answers, neither Send nor
// another Query starts: the record keeps its command and one line goes out.
void TestDialogExchanges::sendWhileBusyDoesNothing()
{
    // The short timeouts would end the Query after 300 ms, and the Send and the second Query below
    // could then start. The longer defaults keep the session busy while they are tried.
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    StartPanel(Panel(true));
    CKeyRecord key = Record("07", "OLD");
    RunKeyDialog(key, [this](CKeyParamDlg& dialog) {
        dialog.OnQueryKey();
        QVERIFY(AppSession().IsBusy());
        // Waits for the reply, which never comes.
        QTRY_COMPARE(m_pPanel->ReceivedLineTexts().size(), 1);
        dialog.m_editCommand->setText(QStringLiteral("NEW"));
        dialog.OnSend();
        dialog.OnQueryKey();
        // Closing the dialog ends the wait for a reply, and the session must become idle again
        // before the record and the panel's log are examined.
        dialog.reject();
        QVERIFY(ExchangeEnds());
    });
    QCOMPARE(key.m_strCommand, QByteArray("OLD"));
    QCOMPARE(m_pPanel->ReceivedLineTexts(), QList<QByteArray>{"/+2507;"});
    QVERIFY(m_pInteraction->m_messages.isEmpty());
}

// The question is "/+25" with the line number on the panel, not the key number: the two buttons of
// key 21 ask for 22 and 23, those of key 20 for 20 and 21. Key 27 asks for the version with
// "/+2400;". An empty feedback cell means that the text is not compared.
void TestDialogExchanges::query_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<CKeyExchange::QueryButton>("button");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("feedback");

    using Button = CKeyExchange::QueryButton;
    QTest::newRow("05") << Panel() << QByteArray("05") << Button::Key << QByteArray("/+2505;") << QString();
    QTest::newRow("21 first asks 22") << Panel() << QByteArray("21") << Button::First << QByteArray("/+2522;")
                                      << QString();
    QTest::newRow("21 second asks 23") << Panel() << QByteArray("21") << Button::Second << QByteArray("/+2523;")
                                       << QString();
    QTest::newRow("20 first asks 20") << Panel() << QByteArray("20") << Button::First << QByteArray("/+2520;")
                                      << QString();
    QTest::newRow("20 second asks 21") << Panel() << QByteArray("20") << Button::Second << QByteArray("/+2521;")
                                       << QString();
    QTest::newRow("27 asks the version") << Panel() << QByteArray("27") << Button::Key << QByteArray("/+2400;")
                                         << QStringLiteral("TOVIK-23 simulator V1.0");
    QTest::newRow("silent") << Panel(true) << QByteArray("05") << Button::Key << QByteArray("/+2505;")
                            << QStringLiteral("Inquire Failed!\n");
}

void TestDialogExchanges::query()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(QByteArray, keyNo);
    QFETCH(CKeyExchange::QueryButton, button);
    QFETCH(QByteArray, line);
    QFETCH(QString, feedback);
    StartPanel(panel);
    CKeyRecord key = Record(keyNo.constData(), "PWR ON");
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        switch (button) {
        case CKeyExchange::QueryButton::Key: dialog.OnQueryKey(); break;
        case CKeyExchange::QueryButton::First: dialog.OnQueryFirst(); break;
        case CKeyExchange::QueryButton::Second: dialog.OnQuerySecond(); break;
        }
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    QTRY_COMPARE(m_pPanel->ReceivedLineTexts(), QList<QByteArray>{line});
    if (!feedback.isEmpty())
        QCOMPARE(strShown, feedback);
    // Checked in every row: the line end that closes a panel's reply must not show up in the
    // feedback field.
    QVERIFY(!strShown.endsWith(QStringLiteral("\r\n")));
}

// A Query that cannot open the port reports it in a message box and leaves the feedback field
// empty, whereas Send writes the same two lines into that field.
void TestDialogExchanges::queryOnPortThatCannotOpenShowsMessageBox()
{
    StartPanel(Panel());
    qputenv("DELVA_COM1", "/dev/no-such-panel");
    CKeyRecord key = Record("21", "UP", "DN");
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.OnQueryFirst();
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY2(SaysPortIsMissing(m_pInteraction->m_messages.constFirst()), qPrintable(m_pInteraction->m_messages.constFirst()));
    QVERIFY(strShown.isEmpty());
}

// The version text is expected with its closing line end here, unlike the feedback of a Query on
// key 27, which shows the same reply without it. The mode is stored as int, so the enumeration
// needs no meta-type of its own.
void TestDialogExchanges::information_data()
{
    QTest::addColumn<CSimulatorOptions>("panel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("version, whole") << Panel() << int(CKeyExchange::Information::Version) << QByteArray("/+2400;")
                                    << QStringLiteral("TOVIK-23 simulator V1.0\r\n");
    QTest::newRow("silent") << Panel(true) << int(CKeyExchange::Information::KeyParameters) << QByteArray("/+2600;")
                            << QStringLiteral("Inquire Failed!");
}

void TestDialogExchanges::information()
{
    QFETCH(CSimulatorOptions, panel);
    QFETCH(int, mode);
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    StartPanel(panel);
    QString strShown;
    QString strTitle;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto& info = static_cast<CInfoDlg&>(dialog);
        // The dialog queries while it is open, so the callback waits for the answer or the timeout
        // before it reads the field and lets the dialog close.
        QTest::qWaitFor([&info] { return !info.IsQuerying(); }, 10000);
        strShown = info.m_editResult->toPlainText();
        strTitle = info.windowTitle();
        return int(QDialog::Accepted);
    };
    if (mode == int(CKeyExchange::Information::Version))
        m_pFrame->View()->OnVersion();
    else
        m_pFrame->View()->OnKeyParams();
    QCOMPARE(strTitle, QStringLiteral("Infomation Dialog"));
    // A text field gives its line breaks back as "\n", so the panel's "\r\n" in the expected text
    // is converted before comparing.
    QCOMPARE(strShown, QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QTRY_COMPARE(m_pPanel->ReceivedLineTexts(), QList<QByteArray>{line});
}

// The information dialog opens even though the port does not, and shows the reason in its own
// result field.
void TestDialogExchanges::informationOnPortThatCannotOpen()
{
    StartPanel(Panel());
    qputenv("DELVA_COM1", "/dev/no-such-panel");
    QString strShown;
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto& info = static_cast<CInfoDlg&>(dialog);
        QTest::qWaitFor([&info] { return !info.IsQuerying(); }, 10000);
        strShown = info.m_editResult->toPlainText();
        return int(QDialog::Accepted);
    };
    m_pFrame->View()->OnVersion();
    QVERIFY2(SaysPortIsMissing(strShown), qPrintable(strShown));
}

void TestDialogExchanges::uploadSendsTheProject()
{
    // This test measures the spacing of the lines, so it takes the real pause back from the zero
    // set in init. With 25 lines there are 24 gaps of at least 400 ms, so it runs for more than
    // nine seconds.
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
    StartPanel(Panel());
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[i].m_strCommand = "C" + QByteArray::number(i + 1);
    project.m_keys[19].m_strCommand2 = "DOWN";
    project.m_keys[20].m_strCommand2 = "UP";
    m_pInteraction->m_strOpenAnswer = SaveProject(project);
    m_pFrame->View()->OnUpload();
    QVERIFY(ExchangeEnds());
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Upload Success!")});

    const QList<CBackgroundSimulator::CReceivedLine> received = m_pPanel->ReceivedLines();
    QList<QByteArray> expected;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project))
        expected << step.m_strLine;
    QCOMPARE(m_pPanel->ReceivedLineTexts(), expected);
    QCOMPARE(expected[20], QByteArray("/*+21DOWN;"));
    QCOMPARE(expected[22], QByteArray("/*+23UP;"));
    for (int i = 1; i < received.size(); ++i)
        QVERIFY(received[i].m_arrival - received[i - 1].m_arrival >= 400ms);
    // Upload also loads the chosen file, so the open document must equal the project that was
    // saved.
    QVERIFY(AppSession().m_document.Project() == project);
}

void TestDialogExchanges::uploadEndsAtTheFirstUnansweredLine()
{
    StartPanel(Panel(false, false, 23));
    m_pInteraction->m_strOpenAnswer = SaveProject(CProject());
    m_pFrame->View()->OnUpload();
    QVERIFY(ExchangeEnds());
    QCOMPARE(m_pInteraction->m_notices,
             QStringList{QStringLiteral("Upload Error\uFF01\nline 24/25 /+2702; no reply")});
    QCOMPARE(m_pPanel->ReceivedLineTexts().size(), 24);
    QCOMPARE(m_pPanel->ReceivedLineTexts().last(), QByteArray("/+2702;"));
}

// The port is checked before the file dialog opens, so the user is not asked for a file that could
// not be sent.
void TestDialogExchanges::uploadWithoutPortAsksForNoFile()
{
    CProgramState::Reset();
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    m_pFrame->View()->OnUpload();
    QCOMPARE(m_pInteraction->m_notices, QStringList{QStringLiteral("Please Choosed Com Opend")});
    QVERIFY(m_pInteraction->m_fileRequests.isEmpty());
}

void TestDialogExchanges::uploadOfRejectedFileOpensNoPort()
{
    StartPanel(Panel());
    const QString strPath = m_folder.filePath(QStringLiteral("broken.tvk"));
    QFile broken(strPath);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // One hundred 0xFF bytes are not a project file, so loading fails and shows one message. No
    // upload notice may follow.
    broken.write(QByteArray(100, '\xff'));
    broken.close();
    m_pInteraction->m_strOpenAnswer = strPath;
    m_pFrame->View()->OnUpload();
    QCOMPARE(m_pInteraction->m_messages.size(), 1);
    QVERIFY(m_pInteraction->m_notices.isEmpty());
    // The port is free: the upload never opened it.
    CSerialPort port;
    QVERIFY(port.Open(QStringLiteral("COM1")));
    QVERIFY(m_pPanel->ReceivedLineTexts().isEmpty());
}

void TestDialogExchanges::uploadOnPortThatCannotOpenKeepsTheProject()
{
    StartPanel(Panel());
    CProject project;
    project.m_keys[2].m_strLabel = "Lights";
    m_pInteraction->m_strOpenAnswer = SaveProject(project);
    // Holds the device from inside the test, so the upload finds it in use and the process named
    // in the notice must be this one.
    CSerialPort holder;
    QVERIFY(holder.Open(QStringLiteral("COM1")));
    m_pFrame->View()->OnUpload();
    QVERIFY(ExchangeEnds());
    QCOMPARE(m_pInteraction->m_notices.size(), 1);
    const QString strNotice = m_pInteraction->m_notices.constFirst();
    QVERIFY2(strNotice.startsWith(QStringLiteral("Open Com Failed!\nCOM1 (%1) is in use by another program: ")
                                      .arg(qEnvironmentVariable("DELVA_COM1"))),
             qPrintable(strNotice));
    QVERIFY2(strNotice.contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())), qPrintable(strNotice));
    // The file is loaded before the port is opened, and a port that fails does not undo the
    // loading.
    QCOMPARE(AppSession().m_document.Key(2).m_strLabel, QByteArray("Lights"));
}

// A ";" that came in with a project file would end the line early and put
// the rest on the wire as a line of its own (here: reprogramming key 06).
void TestDialogExchanges::loadedLineEndIsNeverSent_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("command2");
    // Both commands of key 21 are covered, since each is sent as a line of its own. In the last
    // row the first command is harmless by itself, yet it must not be sent either.
    QTest::newRow("05") << QByteArray("05") << QByteArray("x;/1+06EV") << QByteArray();
    QTest::newRow("21, first") << QByteArray("21") << QByteArray("x;/1+06EV") << QByteArray("VOL-");
    QTest::newRow("21, second") << QByteArray("21") << QByteArray("PWR ON") << QByteArray("x;/1+06EV");
}

void TestDialogExchanges::loadedLineEndIsNeverSent()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, command2);
    StartPanel(Panel());
    CKeyRecord key = Record(keyNo.constData(), command, command2);
    QString strShown;
    RunKeyDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.OnSend();
        QVERIFY(ExchangeEnds());
        strShown = dialog.m_editFeedback->toPlainText();
    });
    // The message names the key, not the line: it says 21 in both rows for that key, although the
    // lines are numbered 22 and 23.
    QCOMPARE(strShown, QStringLiteral("Key %1's command holds \";\", which ends a line on the panel. "
                                      "Nothing was sent.").arg(QString::fromLatin1(keyNo)));
    // The port is free and nothing reached it.
    CSerialPort port;
    QVERIFY(port.Open(QStringLiteral("COM1")));
    // Gives a line sent by mistake time to arrive. Without the wait the log could still be empty
    // simply because the panel had not read it yet.
    QTest::qWait(100);
    QVERIFY(m_pPanel->ReceivedLineTexts().isEmpty());
}

void TestDialogExchanges::uploadOfLoadedLineEndSendsNothing()
{
    StartPanel(Panel());
    CProject project;
    project.m_keys[6].m_strCommand = "PWR;/1+06EV";
    m_pInteraction->m_strOpenAnswer = SaveProject(project);
    m_pFrame->View()->OnUpload();
    // The notice is compared right after OnUpload returns, with no wait for an exchange: the
    // project is refused before one is started.
    QCOMPARE(m_pInteraction->m_notices,
             QStringList{QStringLiteral("Key 07's command holds \";\", which ends a line on the panel. "
                                        "Nothing was sent.")});
    QTest::qWait(100);
    QVERIFY(m_pPanel->ReceivedLineTexts().isEmpty());
}

// Whoever calls it, the upload itself sends nothing of a project with a
// line that would split, not even the lines before it.
void TestDialogExchanges::uploadAllKeysChecksEveryLineFirst()
{
    // Calls the upload directly on an open port, with no window or session, so the check cannot
    // come from the code that handles the Upload command.
    m_pPanel = std::make_unique<CBackgroundSimulator>(Panel());
    CProject project;
    project.m_keys[20].m_strCommand2 = "UP;/1+06EV";
    CSerialPort port;
    QVERIFY(port.Open(m_pPanel->SlavePath()));
    const CUploadLineResult result = CPanelUpload::UploadAllKeys(port, project.m_keys);
    QCOMPARE(result.m_outcome, CUploadLineResult::Outcome::LineEndInCommand);
    QCOMPARE(result.m_nLine, 23);
    QCOMPARE(result.m_strKeyNo, QByteArray("21"));
    QCOMPARE(result.m_strLine, QByteArray("/*+23UP;/1+06EV;"));
    QTest::qWait(100);
    QVERIFY(m_pPanel->ReceivedLineTexts().isEmpty());
}

DELVA_GUI_TEST_MAIN(TestDialogExchanges)
#include "tst_dialogexchanges.moc"
