/*
 * Opens the key parameter dialog for different panel keys and checks its layout, saving, typing
 * limits, refusal to close, Tab order and accessible names. The slots that open a dialog do so
 * through RunDialog, which runs a callback in place of the user and then copies the dialog's
 * record back, so that a slot can check what was saved. init gives every run a new program state
 * and a new CScriptedInteraction, which has to exist before RunDialog is called. The language
 * belongs to the session, so slots that switch it to Chinese end by switching back to English.
 */
#include "CodePage.h"
#include "GuiTestMain.h"
#include "KeyParamDlg.h"
#include "PanelKeys.h"
#include "KeyRecord.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "ScriptedInteraction.h"

#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

// A record counts rates from 1 and the list from 0: a stored 3 selects position 2, "19200", and
// position 4 is saved as 5.
const QStringList kSixRates = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                               QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("65500")};
// Object names of the dialog's controls, by which findChild reaches them. The layouts slot checks
// just these, so a new control goes unchecked until its name is added.
const QStringList kControls = {QStringLiteral("2"),    QStringLiteral("1029"), QStringLiteral("1020"),
                               QStringLiteral("1032"), QStringLiteral("1021"), QStringLiteral("1031"),
                               QStringLiteral("1023"), QStringLiteral("1024"), QStringLiteral("3"),
                               QStringLiteral("1025"), QStringLiteral("4"),    QStringLiteral("1035"),
                               QStringLiteral("1036"), QStringLiteral("1038"), QStringLiteral("1040"),
                               QStringLiteral("5"),    QStringLiteral("6")};

// Both commands are filled for every key, so a test can see whether a layout shows or drops the
// second one. Group and rate are stored unchecked, which lets rows use values outside the lists,
// such as group 9.
CKeyRecord Record(const char* pszKeyNo, qint32 nGroup, qint32 nBaudIndex)
{
    CKeyRecord key = CPanelKeys::NewRecord(pszKeyNo, pszKeyNo, 1);
    key.m_nGroup = nGroup;
    key.m_nBaudIndex = nBaudIndex;
    key.m_strCommand = "PWR ON";
    key.m_strCommand2 = "VOL-";
    return key;
}

// Returns the entries in list order; a list without entries gives an empty QStringList, which the
// rows for keys without groups expect.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// The id must name a control of type T inside the dialog; in debug builds Q_ASSERT stops on a
// missing one. The control still belongs to the dialog, so the reference must not be kept after
// the dialog is gone.
template <typename T>
T& Control(QDialog& dialog, const QString& strId)
{
    T* pControl = dialog.findChild<T*>(strId);
    Q_ASSERT(pControl);
    return *pControl;
}

// Types text as a keyboard with an input method would, one character at a
// time (QTest's key clicks know only ASCII).
void Type(QWidget& widget, const QString& strText)
{
    // The event carries the character as its text and no real key code, so the edit inserts that
    // text. sendEvent returns once the edit has dealt with it, so each character meets the text
    // left by the one before.
    for (const QChar ch : strText) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(&widget, &press);
    }
}

} // namespace

// QTest calls init before and cleanup after each test function, and does so again for every data
// row, so no row sees the state left by another.
class TestKeyDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void captionsFollowTheLanguage();
    void save_data();
    void save();
    void saveThenCancelKeepsTheValues();
    void busyDialogCannotBeClosed();
    void editsLimitTypingTo16Bytes_data();
    void editsLimitTypingTo16Bytes();
    void longerLoadedTextIsShownWhole();
    void commandsRefuseLineEnd_data();
    void commandsRefuseLineEnd();
    void loadedLineEndMayBeDeleted();
    void focusStartsTopLeftAndTabReadsOn_data();
    void focusStartsTopLeftAndTabReadsOn();
    void everyStopIsNamedInTheLanguage_data();
    void everyStopIsNamedInTheLanguage();

private:
    // Opens the dialog on the record as a key click does and runs fnWhileOpen
    // in place of the user.
    void RunDialog(CKeyRecord& key, const std::function<void(CKeyParamDlg&)>& fnWhileOpen);

    // Lives for one run of a test. RunDialog gives it a new m_fnRunModal for each dialog it opens.
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
};

void TestKeyDialog::init()
{
    CProgramState::Reset();
    m_pInteraction = std::make_unique<CScriptedInteraction>();
}

// Drops the interaction together with its last callback, which refers to an argument of a
// RunDialog call that has already returned.
void TestKeyDialog::cleanup()
{
    m_pInteraction.reset();
}

// A failing QCOMPARE or QVERIFY in fnWhileOpen returns from that callback only. RunDialog still
// finishes, and the checks the slot makes after it still run.
void TestKeyDialog::RunDialog(CKeyRecord& key, const std::function<void(CKeyParamDlg&)>& fnWhileOpen)
{
    // fnWhileOpen is captured by reference, so this callback is good only until RunDialog returns;
    // the next call must replace it before its dialog opens.
    m_pInteraction->m_fnRunModal = [&fnWhileOpen](QDialog& dialog) {
        // The cast relies on the key dialog being the only dialog run modally during the test.
        fnWhileOpen(static_cast<CKeyParamDlg&>(dialog));
        return dialog.result();
    };
    CKeyParamDlg dialog(AppSession(), key, nullptr);
    dialog.OpenForKey();
    // The record is taken back whatever the dialog's result was, which is how
    // saveThenCancelKeepsTheValues can see a save that was followed by Cancel.
    key = dialog.Record();
}

// The group and baud columns are what the record holds, the selected columns are positions in the
// lists. Position -1 goes with a list that has no entries.
void TestKeyDialog::layouts_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("baudItems");
    QTest::addColumn<int>("baudSelected");
    QTest::addColumn<QStringList>("groupItems");
    QTest::addColumn<int>("groupSelected");

    const QStringList ordinaryHidden = {QStringLiteral("1040"), QStringLiteral("5"), QStringLiteral("6")};
    const QStringList oneRate = {QStringLiteral("9600")};
    const QStringList fiveGroups = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    const QStringList threeAreas = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList rateDisabled = {QStringLiteral("1021")};
    const QStringList labelDisabled = {QStringLiteral("1020")};

    // An ordinary key offers 9600 alone, so its stored rate does not affect the selection. Group 3
    // selects position 2, while 9 and 0 lie outside the five groups and fall back to position 0.
    QTest::newRow("ordinary 05, group 3") << QByteArray("05") << 3 << 2 << ordinaryHidden << rateDisabled << oneRate << 0 << fiveGroups << 2;
    QTest::newRow("ordinary 18, group 9") << QByteArray("18") << 9 << 6 << ordinaryHidden << rateDisabled << oneRate << 0 << fiveGroups << 0;
    QTest::newRow("ordinary 01, group 0") << QByteArray("01") << 0 << 2 << ordinaryHidden << rateDisabled << oneRate << 0 << fiveGroups << 0;
    // Key 19 has neither a group list nor its caption, so its stored group 3 is shown nowhere.
    QTest::newRow("19") << QByteArray("19") << 3 << 2
                        << QStringList{QStringLiteral("1023"), QStringLiteral("1038"), QStringLiteral("1040"), QStringLiteral("5"), QStringLiteral("6")}
                        << rateDisabled << oneRate << 0 << QStringList() << -1;
    // These four keys list all six rates in a disabled list and stand on position 1, "9600",
    // although the record holds 5. They show the second command with buttons 5 and 6, in place of
    // button 4.
    for (const char* pszKey : {"20", "21", "22", "23"}) {
        QTest::newRow(pszKey) << QByteArray(pszKey) << 17 << 5 << QStringList{QStringLiteral("1023"), QStringLiteral("4")}
                              << QStringList{QStringLiteral("1020"), QStringLiteral("1021")}
                              << kSixRates << 1 << QStringList() << -1;
    }
    const QStringList allBaudHidden = {QStringLiteral("1023"), QStringLiteral("1031"), QStringLiteral("1038"), QStringLiteral("1025"),
                                       QStringLiteral("1040"), QStringLiteral("5"), QStringLiteral("6")};
    // The rate can be chosen here: a stored 6 selects position 5, the last one, and a stored 0,
    // below the first rate, selects position 0.
    QTest::newRow("27, rate 6") << QByteArray("27") << 1 << 6 << allBaudHidden << labelDisabled << kSixRates << 5 << QStringList() << -1;
    QTest::newRow("27, rate 0") << QByteArray("27") << 1 << 0 << allBaudHidden << labelDisabled << kSixRates << 0 << QStringList() << -1;
    const QStringList areaHidden = {QStringLiteral("1031"), QStringLiteral("1025"), QStringLiteral("1040"), QStringLiteral("5"), QStringLiteral("6")};
    // Key 28 chooses both area and rate. Area 2 and rate 3 select positions 1 and 2; in the next
    // row area 4 and rate 7 are past the ends of their lists, and both fall back to 0.
    QTest::newRow("28, area 2, rate 3") << QByteArray("28") << 2 << 3 << areaHidden << labelDisabled << kSixRates << 2 << threeAreas << 1;
    QTest::newRow("28, area 4, rate 7") << QByteArray("28") << 4 << 7 << areaHidden << labelDisabled << kSixRates << 0 << threeAreas << 0;
}

void TestKeyDialog::layouts()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(int, group);
    QFETCH(int, baud);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, baudItems);
    QFETCH(int, baudSelected);
    QFETCH(QStringList, groupItems);
    QFETCH(int, groupSelected);

    CKeyRecord key = Record(keyNo.constData(), group, baud);
    // The checks sit in the callback, so without this flag a dialog that never opened would pass.
    bool bRan = false;
    RunDialog(key, [&](CKeyParamDlg& dialog) {
        bRan = true;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Button Properties Dialog"));
        for (const QString& strId : kControls) {
            QWidget& control = Control<QWidget>(dialog, strId);
            // isHidden is used because the dialog itself is not shown here, and a child of an
            // unshown window is never isVisible. Comparing for equality also fails a control that
            // is hidden but not listed in the row.
            QVERIFY2(control.isHidden() == hidden.contains(strId), qPrintable(strId));
            QVERIFY2(control.isEnabled() != disabled.contains(strId), qPrintable(strId));
        }
        QCOMPARE(Items(*dialog.m_cbBaud), baudItems);
        QCOMPARE(dialog.m_cbBaud->currentIndex(), baudSelected);
        QCOMPARE(Items(*dialog.m_cbGroup), groupItems);
        QCOMPARE(dialog.m_cbGroup->currentIndex(), groupSelected);
        QVERIFY(dialog.m_editFeedback->isReadOnly());
        // A caption wider than its label would be cut off, so each one shown is measured in its
        // own font.
        for (const QLabel* pCaption : dialog.findChildren<QLabel*>()) {
            if (!pCaption->isHidden())
                QVERIFY2(QFontMetrics(pCaption->font()).horizontalAdvance(pCaption->text()) <= pCaption->width(),
                         qPrintable(pCaption->text()));
        }
        QCOMPARE(dialog.m_editCommand->text(), QStringLiteral("PWR ON"));
        // Button 5 is shown only in the layout with two commands. In the other layouts the second
        // edit must stay empty, although the record holds "VOL-".
        const bool bTwoCommands = !hidden.contains(QStringLiteral("5"));
        QCOMPARE(dialog.m_editCommand2->text(), bTwoCommands ? QStringLiteral("VOL-") : QString());
        // The label edit sits in its caption's row in every layout, clear of
        // the rate list, and the wide keys' labels fit in it.
        const QRect labelEdit = dialog.m_editLabel->geometry();
        const QLabel* pLabelCaption = dialog.findChild<QLabel*>(QStringLiteral("1029"));
        QVERIFY(labelEdit.top() <= pLabelCaption->geometry().center().y());
        QVERIFY(labelEdit.bottom() >= pLabelCaption->geometry().center().y());
        QVERIFY(!labelEdit.intersects(dialog.m_cbBaud->geometry()));
        QVERIFY(QFontMetrics(dialog.m_editLabel->font()).horizontalAdvance(dialog.m_editLabel->text())
                < labelEdit.width());
    });
    QVERIFY(bRan);
}

// Captions are read from dialogs opened after the switch. The label 1038 changes its role with the
// layout: for key 21 it names the second command, for an ordinary key the group.
void TestKeyDialog::captionsFollowTheLanguage()
{
    AppSession().SwitchToChinese();
    CKeyRecord key = Record("21", 17, 2);
    RunDialog(key, [](CKeyParamDlg& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("按键参数设置对话框"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1031")).text(), QStringLiteral("控制命令(按键17):"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1038")).text(), QStringLiteral("控制命令(按键18):"));
        QCOMPARE(Control<QPushButton>(dialog, QStringLiteral("6")).text(), QStringLiteral("查询"));
        QCOMPARE(Control<QPushButton>(dialog, QStringLiteral("3")).text(), QStringLiteral("发送"));
    });
    AppSession().SwitchToEnglish();
    CKeyRecord ordinary = Record("07", 1, 2);
    RunDialog(ordinary, [](CKeyParamDlg& dialog) {
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1029")).text(), QStringLiteral("Button Label:"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1031")).text(), QStringLiteral("Control Command:"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1032")).text(), QStringLiteral("BaudRate:"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1038")).text(), QStringLiteral("Group:"));
        QCOMPARE(Control<QLabel>(dialog, QStringLiteral("1036")).text(), QStringLiteral("Feedback Message:"));
        QCOMPARE(Control<QPushButton>(dialog, QStringLiteral("4")).text(), QStringLiteral("Inquire"));
        QCOMPARE(Control<QPushButton>(dialog, QStringLiteral("1024")).text(), QStringLiteral("Save"));
        QCOMPARE(Control<QPushButton>(dialog, QStringLiteral("2")).text(), QStringLiteral("Cancel"));
    });
}

// A chosenBaud of -1 leaves the rate as the dialog selected it on loading. The saved rate is the
// list position plus 1 in each of these rows.
void TestKeyDialog::save_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("chosenBaud");
    QTest::addColumn<int>("savedGroup");
    QTest::addColumn<int>("savedBaud");
    QTest::addColumn<QByteArray>("savedCommand2");

    // The stored rate 2 becomes 1 because the list of an ordinary key has a single entry, at
    // position 0.
    QTest::newRow("ordinary: rate 1, group kept") << QByteArray("05") << 3 << 2 << -1 << 3 << 1 << QByteArray();
    // Group 8 is outside the list, which falls back to its first entry, so saving replaces the 8
    // with 1.
    QTest::newRow("ordinary out of range: group 1") << QByteArray("05") << 8 << 2 << -1 << 1 << 1 << QByteArray();
    QTest::newRow("19: group 0") << QByteArray("19") << 4 << 2 << -1 << 0 << 1 << QByteArray();
    // Keys 20 and 23 are saved with group 17 and rate 2 whatever the record held, and of the keys
    // in this table only they keep the second command.
    QTest::newRow("20: group 17, rate 2") << QByteArray("20") << 1 << 5 << -1 << 17 << 2 << QByteArray("VOL-");
    QTest::newRow("23: group 17, rate 2") << QByteArray("23") << 3 << 1 << -1 << 17 << 2 << QByteArray("VOL-");
    QTest::newRow("27: group 0, chosen rate") << QByteArray("27") << 2 << 2 << 4 << 0 << 5 << QByteArray();
    // Area 4 falls back to the first of three, and position 5 of the rates is saved as 6.
    QTest::newRow("28: area 4 becomes 1") << QByteArray("28") << 4 << 2 << 5 << 1 << 6 << QByteArray();
}

void TestKeyDialog::save()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(int, group);
    QFETCH(int, baud);
    QFETCH(int, chosenBaud);
    QFETCH(int, savedGroup);
    QFETCH(int, savedBaud);
    QFETCH(QByteArray, savedCommand2);

    CKeyRecord key = Record(keyNo.constData(), group, baud);
    RunDialog(key, [&](CKeyParamDlg& dialog) {
        if (chosenBaud >= 0)
            dialog.m_cbBaud->setCurrentIndex(chosenBaud);
        dialog.m_editCommand->setText(QStringLiteral("投影 ON"));
        // Clicking the button instead of calling OnSave also tests that the button is connected.
        QTest::mouseClick(&Control<QPushButton>(dialog, QStringLiteral("1024")), Qt::LeftButton);
        QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Save Successed!"));
        // After a save the dialog stays open with the command selected, so the next typing
        // replaces it.
        QCOMPARE(dialog.m_editCommand->selectedText(), QStringLiteral("投影 ON"));
    });
    // These checks read the record that RunDialog copied back, not the dialog's fields.
    QCOMPARE(key.m_nGroup, savedGroup);
    QCOMPARE(key.m_nBaudIndex, savedBaud);
    QCOMPARE(key.m_strCommand2, savedCommand2);
    // The record keeps the command in code page bytes: four for the two Chinese characters and
    // three for " ON".
    QCOMPARE(key.m_strCommand, CCodePage::FromUnicode(QStringLiteral("投影 ON")));
}

// Cancel drops only what was typed after the last save: "Screen" stays, "Other" is lost, and
// position 4 of the group list has become group 5.
void TestKeyDialog::saveThenCancelKeepsTheValues()
{
    CKeyRecord key = Record("09", 2, 2);
    RunDialog(key, [](CKeyParamDlg& dialog) {
        dialog.m_editLabel->setText(QStringLiteral("Screen"));
        dialog.m_cbGroup->setCurrentIndex(4);
        dialog.OnSave();
        dialog.m_editLabel->setText(QStringLiteral("Other"));
        QTest::mouseClick(&Control<QPushButton>(dialog, QStringLiteral("2")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    });
    QCOMPARE(key.m_strLabel, QByteArray("Screen"));
    QCOMPARE(key.m_nGroup, 5);
}

// While a Query waits on a line that never answers, accept is refused and
// reject abandons the wait instead of closing; once it has ended, reject
// closes.
void TestKeyDialog::busyDialogCannotBeClosed()
{
    // Nothing is written to the other end of this line, so the query has to run until it is given
    // up. The pair is declared first so that it outlives the dialog that uses its slave end.
    CPtyPair silentLine;
    // Replaces the state made by init with one that knows the slave end as its only port, which
    // SelectComPort then picks as number 1.
    CProgramState::Reset({silentLine.SlavePath()});
    AppSession().SelectComPort(1);
    CKeyRecord key = Record("09", 2, 2);
    RunDialog(key, [](CKeyParamDlg& dialog) {
        // A new dialog already has the result Rejected, so a reject that closed it would go
        // unnoticed. -1 is neither Accepted nor Rejected and changes as soon as either goes
        // through.
        dialog.setResult(-1);
        // OnQueryKey returns while the exchange is still under way, which is what lets accept and
        // reject be tried in the middle of it.
        dialog.OnQueryKey();
        QVERIFY(dialog.IsExchanging());
        dialog.accept();
        dialog.reject();
        QCOMPARE(dialog.result(), -1);
        // The macro keeps the event loop running while it checks again and again, so the abandoned
        // exchange can come to its end.
        QTRY_VERIFY(!AppSession().IsBusy());
        QCOMPARE(dialog.m_editFeedback->toPlainText(), QStringLiteral("Inquire Failed!\n"));
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    });
}

// The limit counts code page bytes, not characters. Ten Chinese characters are cut to eight, which
// is 16 bytes. In the mixed row A and seven characters make 15 bytes, and an eighth would make 17,
// so one byte stays unused.
void TestKeyDialog::editsLimitTypingTo16Bytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ASCII") << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << QStringLiteral("ABCDEFGHIJKLMNOP");
    QTest::newRow("Chinese counts two") << QStringLiteral("投影机投影机投影机投") << QStringLiteral("投影机投影机投影");
    QTest::newRow("mixed") << QStringLiteral("A投影机投影机投影机") << QStringLiteral("A投影机投影机投");
}

void TestKeyDialog::editsLimitTypingTo16Bytes()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // Key 21 has both command edits. All three texts are cleared first because what is already in
    // an edit counts towards its 16 bytes.
    CKeyRecord key = Record("21", 17, 2);
    key.m_strCommand.clear();
    key.m_strCommand2.clear();
    key.m_strLabel.clear();
    RunDialog(key, [&](CKeyParamDlg& dialog) {
        for (QLineEdit* pEdit : {dialog.m_editCommand, dialog.m_editCommand2, dialog.m_editLabel}) {
            // The label edit is disabled for key 21, and a disabled widget ignores key presses.
            pEdit->setEnabled(true);
            Type(*pEdit, typed);
            QCOMPARE(pEdit->text(), kept);
        }
    });
}

// The limit holds back typing, not loading. Backspace must work although 39 characters are still
// too many, or a long text could never be shortened; a further letter is refused.
void TestKeyDialog::longerLoadedTextIsShownWhole()
{
    CKeyRecord key = Record("03", 1, 2);
    key.m_strCommand = QByteArray(40, 'x');
    RunDialog(key, [](CKeyParamDlg& dialog) {
        QCOMPARE(dialog.m_editCommand->text().size(), 40);
        // Puts the cursor behind the last character without selecting anything, so Backspace
        // removes just one.
        dialog.m_editCommand->end(false);
        QTest::keyClick(dialog.m_editCommand, Qt::Key_Backspace);
        QCOMPARE(dialog.m_editCommand->text().size(), 39);
        QTest::keyClick(dialog.m_editCommand, Qt::Key_A);
        QCOMPARE(dialog.m_editCommand->text().size(), 39);
    });
}

// The panel ends its line at ";", so neither a key press nor a paste may put
// one into a command; the label may hold one.
void TestKeyDialog::commandsRefuseLineEnd_data()
{
    QTest::addColumn<bool>("paste");
    QTest::newRow("typed") << false;
    QTest::newRow("pasted") << true;
}

void TestKeyDialog::commandsRefuseLineEnd()
{
    QFETCH(bool, paste);
    const QString strReason = QStringLiteral("A command cannot hold \";\": it ends a line on the panel.");
    CKeyRecord key = Record("21", 17, 2);
    key.m_strCommand = "AB";
    key.m_strCommand2 = "AB";
    RunDialog(key, [&](CKeyParamDlg& dialog) {
        for (QLineEdit* pEdit : {dialog.m_editCommand, dialog.m_editCommand2}) {
            // Cleared for each edit, so the reason found below must come from this one and not
            // from the edit before.
            dialog.m_editFeedback->clear();
            pEdit->end(false);
            if (paste)
                pEdit->insert(QStringLiteral("x;/1+06EV"));
            else
                Type(*pEdit, QStringLiteral(";"));
            // A refused paste is dropped whole: not even the "x" before the ";" gets in.
            QCOMPARE(pEdit->text(), QStringLiteral("AB"));
            QCOMPARE(dialog.m_editFeedback->toPlainText(), strReason);
        }
        dialog.m_editFeedback->clear();
        // The label takes the same key press without any message, which shows that the rule
        // belongs to the commands alone.
        dialog.m_editLabel->setEnabled(true);
        Type(*dialog.m_editLabel, QStringLiteral(";"));
        QVERIFY(dialog.m_editLabel->text().endsWith(u';'));
        QVERIFY(dialog.m_editFeedback->toPlainText().isEmpty());
    });
}

// A ";" that came with the record is shown and can be removed, but not typed back in.
void TestKeyDialog::loadedLineEndMayBeDeleted()
{
    CKeyRecord key = Record("03", 1, 2);
    key.m_strCommand = "A;B";
    RunDialog(key, [](CKeyParamDlg& dialog) {
        QCOMPARE(dialog.m_editCommand->text(), QStringLiteral("A;B"));
        // Position 2 in "A;B" is just behind the ";", so Backspace deletes that character.
        dialog.m_editCommand->setCursorPosition(2);
        QTest::keyClick(dialog.m_editCommand, Qt::Key_Backspace);
        QCOMPARE(dialog.m_editCommand->text(), QStringLiteral("AB"));
        QTest::keyClick(dialog.m_editCommand, Qt::Key_Semicolon, Qt::NoModifier);
        QCOMPARE(dialog.m_editCommand->text(), QStringLiteral("AB"));
    });
}

// Each row lists object names in the order in which focus should reach them. Disabled and hidden
// controls are left out: key 20 starts at 1025 because its label edit is disabled, and key 27 at
// its rate list because it has no command edit either.
void TestKeyDialog::focusStartsTopLeftAndTabReadsOn_data()
{
    QTest::addColumn<QByteArray>("keyNo");
    QTest::addColumn<QStringList>("tabOrder");
    const QStringList buttons = {QStringLiteral("1035"), QStringLiteral("1024"), QStringLiteral("2"),
                                 QStringLiteral("3")};
    const QString strQueryKey = QStringLiteral("4");
    QTest::newRow("ordinary") << QByteArray("05")
                              << QStringList{QStringLiteral("1020"), QStringLiteral("1025"), QStringLiteral("1023")}
                                     + buttons + QStringList{strQueryKey};
    QTest::newRow("19") << QByteArray("19")
                        << QStringList{QStringLiteral("1020"), QStringLiteral("1025")} + buttons
                               + QStringList{strQueryKey};
    // With two commands each edit is followed by its own query button, 6 after the first and 5
    // after the second, before the common buttons.
    QTest::newRow("20") << QByteArray("20")
                        << QStringList{QStringLiteral("1025"), QStringLiteral("6"), QStringLiteral("1040"),
                                       QStringLiteral("5")}
                               + buttons;
    QTest::newRow("27") << QByteArray("27") << QStringList{QStringLiteral("1021")} + buttons + QStringList{strQueryKey};
    QTest::newRow("28") << QByteArray("28")
                        << QStringList{QStringLiteral("1021"), QStringLiteral("1023")} + buttons
                               + QStringList{strQueryKey};
}

// Typing goes to the first field at once; Tab reads the dialog row by row
// and comes round to where it started.
void TestKeyDialog::focusStartsTopLeftAndTabReadsOn()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(QStringList, tabOrder);
    CKeyRecord key = Record(keyNo.constData(), 1, 2);
    QStringList visited;
    RunDialog(key, [&](CKeyParamDlg& dialog) {
        dialog.show();
        dialog.activateWindow();
        // QApplication::focusWidget returns null until a window of the program is active, so the
        // walk must wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Takes one step more than there are stops. For key 27, with six stops, seven names are
        // recorded, and the seventh must be the first again.
        for (int nStep = 0; nStep <= tabOrder.size(); ++nStep) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        dialog.hide();
    });
    QCOMPARE(visited, tabOrder + QStringList{tabOrder.constFirst()});
}

void TestKeyDialog::everyStopIsNamedInTheLanguage_data()
{
    // Uses the same rows, since both slots need a key and its Tab stops.
    focusStartsTopLeftAndTabReadsOn_data();
}

// What a screen reader says at each Tab stop: the label beside a field
// (a drop-down is labelled by it, its own name being its value), a button's
// text; a Query, shown or hidden, speaks the dialog's language. The reader
// meets every control the layout shows and none that it hides.
void TestKeyDialog::everyStopIsNamedInTheLanguage()
{
    QFETCH(QByteArray, keyNo);
    QFETCH(QStringList, tabOrder);
    // English comes first because the session is in English when the slot starts. A new dialog is
    // opened for each language.
    for (const bool bChinese : {false, true}) {
        if (bChinese)
            AppSession().SwitchToChinese();
        CKeyRecord key = Record(keyNo.constData(), 1, 2);
        QStringList names;
        QStringList queries;
        QStringList met;
        QStringList shown;
        RunDialog(key, [&](CKeyParamDlg& dialog) {
            QAccessibleInterface* pDialog = QAccessible::queryAccessibleInterface(&dialog);
            for (int nChild = 0; nChild < pDialog->childCount(); ++nChild)
                met << pDialog->child(nChild)->object()->objectName();
            // Only direct children are taken, to match the children the accessible dialog reports;
            // the parts inside a drop-down would otherwise be listed as well.
            for (const QWidget* pChild : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!pChild->isHidden())
                    shown << pChild->objectName();
            }
            for (const QString& strStop : std::as_const(tabOrder)) {
                QWidget* pStop = dialog.findChild<QWidget*>(strStop);
                QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pStop);
                const auto labels = pInterface->relations(QAccessible::Label);
                // A drop-down without a label is recorded as an empty name, so it fails the check
                // after the dialog instead of being passed over.
                names << (qobject_cast<QComboBox*>(pStop) ? (labels.isEmpty() ? QString()
                                                                             : labels.constFirst().first->text(QAccessible::Name))
                                                           : pInterface->text(QAccessible::Name));
            }
            // All three query buttons exist in every layout, and findChild finds hidden ones too.
            for (const char* pszQuery : {"4", "5", "6"})
                queries << dialog.findChild<QPushButton*>(QLatin1String(pszQuery))->text();
        });
        QVERIFY2(!names.contains(QString()), qPrintable(names.join(QLatin1Char('|'))));
        const QString strInquire = AppSession().LoadText(CInterfaceText::Inquire);
        QCOMPARE(queries, QStringList(3, strInquire));
        // The order counts as well: the reader has to meet the controls in the order of the
        // dialog's children.
        QCOMPARE(met, shown);
        // Captions are met too, so there must be more controls than Tab stops. This also rules out
        // a match between two empty lists.
        QVERIFY(met.size() > tabOrder.size());
    }
    // The loop ends in Chinese, and the session outlives the dialogs opened here.
    AppSession().SwitchToEnglish();
}

DELVA_GUI_TEST_MAIN(TestKeyDialog)
#include "tst_keydialog.moc"
