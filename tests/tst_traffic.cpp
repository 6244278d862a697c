/*
 * Runs a main frame against a simulated panel and checks the rows its traffic view lists, and also
 * feeds hand-made rows straight to the traffic log. The usual path is StartPanel, OpenView, then
 * SendKey05, whose exchange is traced into the log and read back through the view's table model.
 * The log belongs to AppSession and outlives a single test, so init empties it and cleanup lifts a
 * pause left on it. Rows traced by an exchange arrive through the event loop and are awaited,
 * while rows given to Append are there at once.
 */
#include "BackgroundSimulator.h"
#include "CliRun.h"
#include "GuiTestMain.h"
#include "KeyExchange.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "PanelKeys.h"
#include "PanelUpload.h"
#include "ProjectFile.h"
#include "ProgramState.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "TOVIKView.h"
#include "TrafficWindow.h"
#include "VisibleText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Wire emulation is off for each panel started here; options not named keep their defaults.
CSimulatorOptions Panel(bool bWrongEcho, bool bSilent)
{
    CSimulatorOptions options;
    options.m_bWireEmulation = false;
    options.m_bWrongEcho = bWrongEcho;
    options.m_bSilent = bSilent;
    return options;
}

// The default port puts a line and its reply on the same port, as the reply check needs. A test
// that uses another port has to name it for the reply as well.
CTrafficRow Wire(CSerialPort::TraceEvent event, const QByteArray& strBytes, const QString& strPort = QStringLiteral("COM1"))
{
    CTrafficRow row;
    row.m_event = event;
    row.m_strBytes = strBytes;
    row.m_strPort = strPort;
    return row;
}

// The columns of a row as the view shows them.
QStringList Shown(const QAbstractItemModel& model, int nRow)
{
    QStringList cells;
    for (int nColumn = 0; nColumn < model.columnCount(); ++nColumn)
        cells << model.index(nRow, nColumn).data().toString();
    return cells;
}

// A trace less its time stamps, which two runs cannot share.
QString WithoutTimes(const QString& strTrace)
{
    // MultilineOption lets ^ match at the start of each line; without it just the first stamp
    // would go. "12:34:56.789 sent" becomes "TIME sent", so the rest of the line still counts in a
    // comparison.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d"),
                                          QRegularExpression::MultilineOption);
    return QString(strTrace).replace(stamp, QStringLiteral("TIME"));
}

// The trace lines of delva-cli's standard error, less the messages between.
QString TraceLinesOf(const QString& strErr)
{
    // The newline is part of the match, so the captured lines join up in the form of a saved
    // trace. A dot does not match a newline, which keeps a match to one line, and a line without a
    // leading stamp is left out.
    static const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d .*\n"),
                                            QRegularExpression::MultilineOption);
    QString strTrace;
    for (QRegularExpressionMatchIterator it = stamped.globalMatch(strErr); it.hasNext();)
        strTrace += it.next().captured();
    return strTrace;
}

} // namespace

// The traffic view: what it lists of the window's exchanges, what it keeps
// and what it saves.
class TestTraffic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void bytesShownVisibly_data();
    void bytesShownVisibly();
    void replyCheckedAgainstTheLineBefore_data();
    void replyCheckedAgainstTheLineBefore();
    void keepsTheLastRows_data();
    void keepsTheLastRows();
    void pausedRowsWaitAndClearEmpties();
    void tracedRowsJoinAFrameAtATime();
    void closedViewCollectsNothing();
    void wrongEchoShowsLineReplyVerdictAndExpectedEcho();
    void savedTrafficIsTheCommandLineTrace_data();
    void savedTrafficIsTheCommandLineTrace();
    void portThatDoesNotOpenIsAFailedRow();
    void uploadRowsEndWithItsVerdict();
    void ctrlTOpensTheView();
    void viewTakesClicksWhileAnExchangeRuns();
    void viewTakesKeysWhileAnExchangeRuns();
    void textsFollowALanguageSwitch();

private:
    void StartPanel(bool bWrongEcho, bool bSilent = false);
    CTrafficWindow& OpenView();
    [[nodiscard]] bool SendKey05();

    // Null, like the frame, in tests that feed the log directly; StartPanel fills both.
    std::unique_ptr<CBackgroundSimulator> m_pPanel;
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CMainFrame> m_pFrame;
};

// Runs before each data row as well as each plain test, so no row inherits traffic from the one
// before.
void TestTraffic::init()
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    // savedTrafficIsTheCommandLineTrace passes the same 300 ms to delva-cli as --reply-timeout.
    // The two values have to change together, or the silent panel's traces would differ.
    timeouts.m_readTotalConstant = 300ms;
    CSerialPort::SetDefaultTimeouts(timeouts);
    // These are defaults for the whole process. A test that needs the real pauses sets them
    // itself, and the next init shortens them again.
    CKeyExchange::SetDefaultPauses(CExchangePauses{0ms, 20ms});
    m_pInteraction = std::make_unique<CScriptedInteraction>();
    AppSession().m_traffic.Clear();
}

void TestTraffic::cleanup()
{
    // The frame goes first, while the panel at the other end of its port and the interaction that
    // answers its dialogs still exist.
    m_pFrame.reset();
    m_pPanel.reset();
    m_pInteraction.reset();
    // viewTakesClicksWhileAnExchangeRuns ends with the log paused, and a failed check can end a
    // test early too. A pause left standing would hold back the rows of the next test.
    AppSession().m_traffic.SetPaused(false);
}

// Runs once, after the last test, to put back the process-wide defaults that init replaces.
void TestTraffic::cleanupTestCase()
{
    CSerialPort::SetDefaultTimeouts(CSerialTimeouts());
    CKeyExchange::SetDefaultPauses(CExchangePauses());
}

void TestTraffic::StartPanel(bool bWrongEcho, bool bSilent)
{
    m_pPanel = std::make_unique<CBackgroundSimulator>(Panel(bWrongEcho, bSilent));
    // The simulator has to exist by now, since its slave path is the one port the program is
    // given; that port then goes by the name COM1.
    CProgramState::Reset({m_pPanel->SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    // The port's name is awaited, as it need not be set when the frame's constructor returns.
    // Exchanges started before this would have no COM1 to use.
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
}

// Needs StartPanel first, for the frame. The window is found as a child of the frame, so the
// reference is good at most until cleanup resets m_pFrame.
CTrafficWindow& TestTraffic::OpenView()
{
    m_pFrame->View()->OnTraffic();
    auto* pView = m_pFrame->findChild<CTrafficWindow*>();
    Q_ASSERT(pView && pView->isVisible());
    return *pView;
}

// Key 05 in group 3 sends "/3+05PWR ON;" from the key dialog.
bool TestTraffic::SendKey05()
{
    bool bEnded = false;
    // Takes the place of a user at a modal dialog: the key dialog's Send is pressed from here, and
    // the callback stays until the exchange is over. bEnded is therefore settled by the time
    // OpenForKey returns.
    m_pInteraction->m_fnRunModal = [&bEnded](QDialog& dialog) {
        if (auto* pKeyDialog = qobject_cast<CKeyParamDlg*>(&dialog)) {
            pKeyDialog->OnSend();
            // qWaitFor keeps the event loop turning, so the end of the exchange can be delivered.
            // True means that the exchange ended within 30 seconds, not that it went well: a
            // silent panel and a port that does not open also give true.
            bEnded = QTest::qWaitFor([] { return !AppSession().IsBusy(); }, 30000);
        }
        // Other dialogs, such as a notice of the outcome, are dismissed without being acted on.
        return int(QDialog::Rejected);
    };
    CKeyRecord key = CPanelKeys::NewRecord("05", "05", 1);
    key.m_strCommand = "PWR ON";
    key.m_nGroup = 3;
    CKeyParamDlg dialog(AppSession(), key, nullptr);
    dialog.OpenForKey();
    return bEnded;
}

void TestTraffic::bytesShownVisibly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line end") << QByteArray("OK:05A\r\n") << QStringLiteral("OK:05A\\r\\n");
    // The length is given because the bytes hold a zero, at which a plain C string would end. The
    // six are 0x1B, "[2J", the zero and "x"; printable ones stay as they are.
    QTest::newRow("escape and zero") << QByteArray("\x1B[2J\0x", 6) << QStringLiteral("\\x1B[2J\\x00x");
    // Two double-byte characters: C4 BB and B2 BC.
    QTest::newRow("GBK") << QByteArray("\xC4\xBB\xB2\xBC") << QStringLiteral("幕布");
    // 0xC4 would open a double-byte character, but nothing follows it, so it is shown as an escape
    // instead of being lost.
    QTest::newRow("lone lead byte") << QByteArray("A\xC4") << QStringLiteral("A\\xC4");
    // A carriage return cannot be the second byte of a GBK character, so it must not be swallowed
    // by the lead byte: both are shown on their own.
    QTest::newRow("lead byte before a control") << QByteArray("\xC4\r") << QStringLiteral("\\xC4\\r");
    QTest::newRow("0xFF") << QByteArray("\xFF\xFF") << QStringLiteral("\\xFF\\xFF");
}

void TestTraffic::bytesShownVisibly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(CVisibleText::ShownGbk(bytes), shown);
}

void TestTraffic::replyCheckedAgainstTheLineBefore_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("expected");
    // The line owes back what follows its key number: "/3+05PWR ON;" is answered by "OK:05" and
    // then "PWR ON". A matching reply leaves the expected column empty.
    QTest::newRow("echo matches") << QByteArray("/3+05PWR ON;") << QByteArray("OK:05PWR ON\r\n") << false << QString();
    // The brackets mark the first expected byte that did not come: "PWR O" agrees, then N was due
    // where F was read.
    QTest::newRow("a byte differs") << QByteArray("/3+05PWR ON;") << QByteArray("OK:05PWR OFF\r\n") << true
                                    << QStringLiteral("PWR O[N]");
    // All of "PWR ON" agrees and "~" follows where nothing was due, so the brackets stand empty at
    // the end.
    QTest::newRow("a byte more") << QByteArray("/3+05PWR ON;") << QByteArray("OK:05PWR ON~\r\n") << true
                                 << QStringLiteral("PWR ON[]");
    QTest::newRow("two-command key") << QByteArray("/*+21VOL-;") << QByteArray("OK:21VOL+\r\n") << true
                                     << QStringLiteral("VOL[-]");
    // With no bytes at all the mismatch is at the first byte owed, P.
    QTest::newRow("nothing read") << QByteArray("/3+05PWR ON;") << QByteArray() << true
                                  << QStringLiteral("[P]WR ON");
    QTest::newRow("version query: no echo owed") << QByteArray("/+2400;") << QByteArray("TOVIK-23\r\n") << false
                                                 << QString();
}

void TestTraffic::replyCheckedAgainstTheLineBefore()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(bool, failed);
    QFETCH(QString, expected);
    CTrafficLog& log = AppSession().m_traffic;
    log.Append(Wire(CSerialPort::TraceEvent::LineWritten, line));
    // Silence has an event of its own; it is not recorded as a reply of no bytes.
    log.Append(Wire(reply.isEmpty() ? CSerialPort::TraceEvent::NoReply : CSerialPort::TraceEvent::ReplyRead, reply));
    QCOMPARE(log.rowCount(), 2);
    QCOMPARE(log.Row(1).m_bFailed, failed);
    QCOMPARE(log.index(1, CTrafficLog::Expected).data().toString(), expected);
    // The hex column shows the bytes as read, in upper case with spaces between: "OK" is "4F 4B".
    // It is empty when nothing was read.
    QCOMPARE(log.index(1, CTrafficLog::Hex).data().toString(), QString::fromLatin1(reply.toHex(' ').toUpper()));
}

void TestTraffic::keepsTheLastRows_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("shown") << false;
    QTest::newRow("waiting while paused") << true;
}

void TestTraffic::keepsTheLastRows()
{
    QFETCH(bool, paused);
    constexpr int kOver = 5;
    CTrafficLog& log = AppSession().m_traffic;
    // The limit has to hold for waiting rows as well, or a long pause would let the log grow
    // without bound. Both data rows expect the same outcome.
    log.SetPaused(paused);
    for (int i = 0; i < CTrafficLog::kMaxRows + kOver; ++i)
        log.Append(Wire(CSerialPort::TraceEvent::LineWritten, QByteArray::number(i)));
    // Lets the waiting rows in; in the "shown" case the log was not paused to begin with.
    log.SetPaused(false);
    QCOMPARE(log.rowCount(), CTrafficLog::kMaxRows);
    QCOMPARE(log.Dropped(), qint64(kOver));
    // The oldest rows give way. Of the numbers 0 to kMaxRows + 4, the first five are dropped, so
    // row 0 holds "5" and the last row holds kMaxRows + 4.
    QCOMPARE(log.Row(0).m_strBytes, QByteArray::number(kOver));
    QCOMPARE(log.Row(CTrafficLog::kMaxRows - 1).m_strBytes, QByteArray::number(CTrafficLog::kMaxRows + kOver - 1));
}

void TestTraffic::pausedRowsWaitAndClearEmpties()
{
    CTrafficLog& log = AppSession().m_traffic;
    log.Append(Wire(CSerialPort::TraceEvent::LineWritten, "/1+01A;"));
    log.SetPaused(true);
    log.Append(Wire(CSerialPort::TraceEvent::ReplyRead, "OK:01A\r\n"));
    // The reply is held back and not yet counted among the rows.
    QCOMPARE(log.rowCount(), 1);
    log.SetPaused(false);
    QCOMPARE(log.rowCount(), 2);
    // The reply that waited is still checked against the line shown before the pause.
    QVERIFY(!log.Row(1).m_bFailed);
    log.Clear();
    QCOMPARE(log.rowCount(), 0);
    QCOMPARE(log.Dropped(), qint64(0));
}

// A site's panels trace far faster than a screen shows: their rows reach
// the view in one insertion a frame, in the order they came, and a row
// appended meanwhile comes after them, its reply checked against their line.
void TestTraffic::tracedRowsJoinAFrameAtATime()
{
    constexpr int kTraced = 200;
    CTrafficLog& log = AppSession().m_traffic;
    QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < kTraced; ++i) {
        const CSerialPort::TraceNote note{CSerialPort::TraceEvent::LineWritten, QByteArray::number(i), {}, {}};
        // Ports alternate between COM1 and COM2, so the order checked below is that of arrival
        // across ports, not one port after the other.
        log.AppendTrace(note, QTime::currentTime(), i, QStringLiteral("COM%1").arg(1 + i % 2), QStringLiteral("panel"));
    }
    // The loop above does not return to the event loop; the rows join while this waits. That is
    // why a single insertion can be demanded for all 200.
    QTRY_COMPARE(log.rowCount(), kTraced);
    QCOMPARE(inserted.count(), 1);
    for (int i = 0; i < kTraced; ++i)
        QCOMPARE(log.Row(i).m_strBytes, QByteArray::number(i));
    log.AppendTrace({CSerialPort::TraceEvent::LineWritten, "/1+01A;", {}, {}}, QTime::currentTime(), 0,
                    QStringLiteral("COM3"), QStringLiteral("panel"));
    // No event loop runs between these two calls, so Append has to bring in the traced line that
    // still waits before adding its own row. Otherwise the reply would stand ahead of its line and
    // have nothing to be checked against.
    log.Append(Wire(CSerialPort::TraceEvent::ReplyRead, "OK:01A\r\n", QStringLiteral("COM3")));
    QCOMPARE(log.rowCount(), kTraced + 2);
    QCOMPARE(log.Row(kTraced).m_strBytes, QByteArray("/1+01A;"));
    QVERIFY(!log.Row(kTraced + 1).m_bFailed);
}

// With the view never opened, or closed again, the port has no trace.
void TestTraffic::closedViewCollectsNothing()
{
    StartPanel(false);
    QVERIFY(SendKey05());
    // The exchange has ended, so an empty log here means it was not traced, not that it is still
    // under way.
    QCOMPARE(AppSession().m_traffic.rowCount(), 0);
    OpenView().close();
    // Opening the view starts the recording, and closing it has to stop it again; the second key
    // shows that no rows follow.
    QVERIFY(!AppSession().m_exchanges.IsRecording());
    QVERIFY(SendKey05());
    QCOMPARE(AppSession().m_traffic.rowCount(), 0);
}

void TestTraffic::wrongEchoShowsLineReplyVerdictAndExpectedEcho()
{
    StartPanel(true);
    CTrafficWindow& view = OpenView();
    QVERIFY(SendKey05());
    const QAbstractItemModel& shown = *view.m_table->model();
    // The rows are port, sent, read, purge and verdict. There is no pause row under the short
    // pauses from init; with the default pauses the same key gives six rows.
    QTRY_COMPARE(shown.rowCount(), 5);
    QCOMPARE(Shown(shown, 0).at(CTrafficLog::Direction), QStringLiteral("port"));
    const QStringList sent = Shown(shown, 1);
    QCOMPARE(sent.at(CTrafficLog::Port), QStringLiteral("COM1"));
    QCOMPARE(sent.at(CTrafficLog::Direction), QStringLiteral("sent"));
    QCOMPARE(sent.at(CTrafficLog::Text), QStringLiteral("/3+05PWR ON;"));
    const QStringList reply = Shown(shown, 2);
    QCOMPARE(reply.at(CTrafficLog::Direction), QStringLiteral("read"));
    QVERIFY2(reply.at(CTrafficLog::Text).endsWith(QStringLiteral("05PWR ON~\\r\\n")), qPrintable(reply.join(QLatin1Char('|'))));
    // The panel's echo has a "~" too many, so the empty brackets come after the full echo.
    QCOMPARE(reply.at(CTrafficLog::Expected), QStringLiteral("PWR ON[]"));
    QCOMPARE(Shown(shown, 3).at(CTrafficLog::Direction), QStringLiteral("purge"));
    QCOMPARE(Shown(shown, 4).at(CTrafficLog::Verdict), QStringLiteral("Send Error!"));

    view.m_checkFailures->setChecked(true);
    // The filter works on the table's model, whose row numbers shift: the reply moves from row 2
    // to row 0, and the verdict is the other row left.
    QCOMPARE(shown.rowCount(), 2);
    QCOMPARE(Shown(shown, 0).at(CTrafficLog::Direction), QStringLiteral("read"));
    view.m_table->selectAll();
    // Each selected row ends with a newline, and hidden rows are not copied.
    QCOMPARE(view.SelectedText().count(QLatin1Char('\n')), 2);
}

void TestTraffic::savedTrafficIsTheCommandLineTrace_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("exitCode");
    // The last, empty entry is the verdict row, which has no word in the direction column.
    QTest::newRow("answered") << false
                              << QStringList{QStringLiteral("port"), QStringLiteral("pause"), QStringLiteral("sent"),
                                             QStringLiteral("read"), QStringLiteral("purge"), QString()}
                              << 0;
    // Differs from the answered case in one row, "no reply" for "read", and in delva-cli's exit
    // code.
    QTest::newRow("silent panel") << true
                                  << QStringList{QStringLiteral("port"), QStringLiteral("pause"), QStringLiteral("sent"),
                                                 QStringLiteral("no reply"), QStringLiteral("purge"), QString()}
                                  << 1;
}

// The pause before the line and a wait that ends with nothing are rows, and
// lines of the trace, of their own. Both sides keep the real pauses and wait
// as long for a reply.
void TestTraffic::savedTrafficIsTheCommandLineTrace()
{
    QFETCH(bool, silent);
    QFETCH(QStringList, events);
    QFETCH(int, exitCode);
    // Replaces the short pauses from init before the exchange starts; without this the "pause" row
    // would be missing and the window's trace would not match delva-cli's.
    CKeyExchange::SetDefaultPauses(CExchangePauses());
    StartPanel(false, silent);
    CTrafficWindow& view = OpenView();
    QVERIFY(SendKey05());
    const QAbstractItemModel& shown = *view.m_table->model();
    QTRY_COMPARE(shown.rowCount(), int(events.size()));
    for (int nRow = 0; nRow < shown.rowCount(); ++nRow)
        QCOMPARE(Shown(shown, nRow).at(CTrafficLog::Direction), events.at(nRow));
    QTemporaryDir folder;
    // SaveAs gets its file name from the interaction, so the answer has to be in place before the
    // call.
    m_pInteraction->m_strSaveAnswer = folder.filePath(QStringLiteral("traffic.txt"));
    view.SaveAs();
    QFile saved(m_pInteraction->m_strSaveAnswer);
    QVERIFY(saved.open(QIODevice::ReadOnly));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points delva-cli's COM1 at the same simulated panel the window has just talked to.
    environment.insert(QStringLiteral("DELVA_COM1"), m_pPanel->SlavePath());
    // The key, command and group repeat those of SendKey05; a change there has to be made here
    // too, or the two traces describe different exchanges.
    const CCliRun run = CCliRun::Run(Args({"--trace", "--reply-timeout", "300", "--port", "COM1", "send", "--key",
                                           "05", "--command", "PWR ON", "--group", "3"}),
                                     {}, {}, environment);
    QCOMPARE(run.m_nExitCode, exitCode);
    // Apart from the time stamps the texts have to agree to the character, including the order of
    // lines and the spacing.
    QCOMPARE(WithoutTimes(QString::fromUtf8(saved.readAll())), WithoutTimes(TraceLinesOf(QString::fromUtf8(run.m_strErr))));
}

// A port that does not open says why in a failed row of its own.
void TestTraffic::portThatDoesNotOpenIsAFailedRow()
{
    StartPanel(false);
    CTrafficWindow& view = OpenView();
    // The panel goes after COM1 has been chosen and the view opened, so the port's name is still
    // set but its path no longer leads to anything when the exchange tries to open it.
    m_pPanel.reset();
    QVERIFY(SendKey05());
    const QAbstractItemModel& shown = *view.m_table->model();
    QTRY_COMPARE(shown.rowCount(), 3);
    const QStringList failure = Shown(shown, 1);
    QCOMPARE(failure.at(CTrafficLog::Direction), QStringLiteral("failure"));
    QVERIFY2(!failure.at(CTrafficLog::Text).isEmpty(), qPrintable(failure.join(QLatin1Char('|'))));
    QVERIFY(AppSession().m_traffic.Row(1).m_bFailed);
    // Event words in the saved trace are padded to five characters, hence two spaces after "fail"
    // where "quiet" has one.
    QVERIFY(view.ShownTraceText().contains(QStringLiteral(" fail  ") + failure.at(CTrafficLog::Text) + QLatin1Char('\n')));
}

// The upload's 25 lines, replies and purges, after its port row, end with
// the notice's words.
void TestTraffic::uploadRowsEndWithItsVerdict()
{
    // The upload keeps a pause of its own, which init does not shorten.
    CPanelUpload::SetPause(0ms);
    StartPanel(false);
    CTrafficWindow& view = OpenView();
    QTemporaryDir folder;
    m_pInteraction->m_strOpenAnswer = folder.filePath(QStringLiteral("upload.tvk"));
    // OnUpload takes its file from the interaction's open answer, so a project, here a default
    // one, has to be on disk under that name first.
    QVERIFY(CProjectFile::SaveProject(m_pInteraction->m_strOpenAnswer, CProject()).Succeeded());
    m_pFrame->View()->OnUpload();
    QVERIFY(QTest::qWaitFor([] { return !AppSession().IsBusy(); }, 30000));
    CPanelUpload::SetPause(CPanelUpload::kPauseBeforeLine);
    const QAbstractItemModel& shown = *view.m_table->model();
    // One port row, then a sent, a read and a purge row for each of the 25 lines, then the
    // verdict: 77 rows.
    QTRY_COMPARE(shown.rowCount(), 1 + 3 * 25 + 1);
    QCOMPARE(Shown(shown, shown.rowCount() - 1).at(CTrafficLog::Verdict), QStringLiteral("Upload Success!"));
    view.m_checkFailures->setChecked(true);
    // With all echoes right, no row counts as failed, and neither does a verdict of success.
    QCOMPARE(shown.rowCount(), 0);
}

void TestTraffic::ctrlTOpensTheView()
{
    StartPanel(false);
    m_pFrame->show();
    m_pFrame->activateWindow();
    // A shortcut is matched in the active window, so the key has to wait until the frame is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
    QTest::keyClick(m_pFrame.get(), Qt::Key_T, Qt::ControlModifier);
    // The window is looked up anew at each try, since it does not exist until the shortcut has
    // been handled.
    QTRY_VERIFY(m_pFrame->findChild<CTrafficWindow*>() && m_pFrame->findChild<CTrafficWindow*>()->isVisible());
    QVERIFY(AppSession().m_exchanges.IsRecording());
}

// The input gate keeps the panel's keys out while an exchange runs, but not
// the traffic view.
void TestTraffic::viewTakesClicksWhileAnExchangeRuns()
{
    StartPanel(false);
    CTrafficWindow& view = OpenView();
    // Atomic because the exchange reads it on another thread while the test sets it.
    std::atomic_bool bRelease = false;
    // The exchange stays busy until it is released, which gives the click a certain moment to fall
    // in instead of a race against a short exchange.
    QVERIFY(AppSession().m_exchanges.Start(&view, [&bRelease](CSerialPort&) {
        while (!bRelease)
            std::this_thread::sleep_for(5ms);
    }, [] {}));
    QTest::mouseClick(view.m_btnPause, Qt::LeftButton);
    // The result is kept and checked after the release. A QVERIFY that failed here would leave the
    // test at once, with the exchange still looping on a flag that has gone out of scope.
    const bool bPausedDuringExchange = view.m_btnPause->isChecked();
    bRelease = true;
    QVERIFY(QTest::qWaitFor([] { return !AppSession().IsBusy(); }, 30000));
    QVERIFY(bPausedDuringExchange);
    QVERIFY(AppSession().m_traffic.IsPaused());
}

// The view starts no exchange, so its own keys pass the gate: select all
// and copy the rows with the keyboard while the panel is being talked to.
void TestTraffic::viewTakesKeysWhileAnExchangeRuns()
{
    StartPanel(false);
    CTrafficWindow& view = OpenView();
    AppSession().m_traffic.Append(Wire(CSerialPort::TraceEvent::LineWritten, "/1+01A;"));
    AppSession().m_traffic.Append(Wire(CSerialPort::TraceEvent::ReplyRead, "OK:01A\r\n"));
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.m_table->setFocus();
    // Text left from before could otherwise pass for what the view copies.
    QApplication::clipboard()->clear();
    std::atomic_bool bRelease = false;
    QVERIFY(AppSession().m_exchanges.Start(&view, [&bRelease](CSerialPort&) {
        while (!bRelease)
            std::this_thread::sleep_for(5ms);
    }, [] {}));
    QTest::keyClick(view.m_table, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.m_table, Qt::Key_C, Qt::ControlModifier);
    // Read before the release, so the text was copied while the exchange was running; the checks
    // wait until it has ended, as bRelease must outlive it.
    const QString strCopied = QApplication::clipboard()->text();
    bRelease = true;
    QVERIFY(QTest::qWaitFor([] { return !AppSession().IsBusy(); }, 30000));
    // The two rows and the exchange's port row.
    QCOMPARE(strCopied.count(QLatin1Char('\n')), 3);
    // What the keys copy is the same text the view gives for its selection.
    QCOMPARE(strCopied, view.SelectedText());
}

void TestTraffic::textsFollowALanguageSwitch()
{
    StartPanel(false);
    CTrafficWindow& view = OpenView();
    AppSession().m_traffic.Append(Wire(CSerialPort::TraceEvent::Paused, {}));
    CTrafficRow silence = Wire(CSerialPort::TraceEvent::NoReply, {});
    // The duration is part of the row's text, so both languages have to show the number 20580 as
    // it is.
    silence.m_duration = 20580ms;
    AppSession().m_traffic.Append(silence);
    const QAbstractItemModel& shown = *view.m_table->model();
    // The table shows the words anew only when told.
    QSignalSpy headers(&AppSession().m_traffic, &QAbstractItemModel::headerDataChanged);
    // Reading the model directly gives the new words even if no signal was sent, so the checks on
    // cells below could not show that the table was told. The spies do, and have to be connected
    // before the switch.
    QSignalSpy cells(&AppSession().m_traffic, &QAbstractItemModel::dataChanged);
    m_pFrame->View()->OnChinese();
    QTRY_COMPARE(view.windowTitle(), QStringLiteral("通信记录"));
    QVERIFY(!headers.isEmpty());
    QVERIFY(!cells.isEmpty());
    QCOMPARE(view.m_btnCopy->text(), QStringLiteral("复制"));
    QCOMPARE(view.m_table->model()->headerData(CTrafficLog::Direction, Qt::Horizontal).toString(),
             QStringLiteral("方向"));
    QCOMPARE(shown.index(0, CTrafficLog::Direction).data().toString(), QStringLiteral("停顿"));
    QCOMPARE(shown.index(1, CTrafficLog::Text).data().toString(), QStringLiteral("20580 毫秒内无应答"));
    // What is saved stays delva-cli's trace, whatever the language.
    QVERIFY2(view.ShownTraceText().contains(QStringLiteral(" quiet no reply within 20580 ms\n")),
             qPrintable(view.ShownTraceText()));
    // The same rows turn back into English, which shows that they are put into words when read and
    // not when they were added.
    m_pFrame->View()->OnEnglish();
    QTRY_COMPARE(view.windowTitle(), QStringLiteral("Traffic"));
    QCOMPARE(shown.index(0, CTrafficLog::Direction).data().toString(), QStringLiteral("pause"));
    QCOMPARE(shown.index(1, CTrafficLog::Text).data().toString(), QStringLiteral("no reply within 20580 ms"));
}

DELVA_GUI_TEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
