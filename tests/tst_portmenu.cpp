// The Com menu says what each port is, and "Other..." names a device or a
// network address for the chosen port and keeps it for the next start.
#include "GuiTestMain.h"
#include "MainFrame.h"
#include "MenuButton.h"
#include "PanelProtocol.h"
#include "PortMap.h"
#include "PortSettings.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "ScriptedInteraction.h"
#include "SerialPort.h"
#include "Session.h"
#include "SimulatorProcess.h"
#include "TOVIKView.h"

#include <QInputDialog>
#include <QMenu>
#include <QTcpServer>

namespace {

// The Com items as the menu shows them, "Other..." last.
QStringList ComItems(const QMenu& menu)
{
    // Each item is looked up by its bare port name, though its text may also carry an address and
    // a state. The list index is the port number less one, so at(2) is COM3, and "Other…" comes
    // last.
    QStringList texts;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        texts << CMenuButton::FindItem(menu, CPortMap::PortName(nPort))->text();
    texts << CMenuButton::FindItem(menu, CMenuButton::kOtherPortItem)->text();
    return texts;
}

} // namespace

// Each test first sets its ports through CProgramState::Reset and only then builds the frame on
// the shared AppSession(). The scripted interaction stands in for the user at menus and dialogs,
// so it has to exist before a menu drops.
class TestPortMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void comItemsSayWhatEachPortIs();
    void otherNamesTheChosenPortAndIsKept();
    void otherCancelledChangesNothing();

private:
    void DropFunctionMenu();
    CTOVIKView& View() { return *m_pFrame->View(); }

    // Declared before the frame, so it is also destroyed after it, the same order cleanup() uses.
    std::unique_ptr<CScriptedInteraction> m_pInteraction;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void TestPortMenu::init()
{
    CProgramState::Reset();
    m_pInteraction = std::make_unique<CScriptedInteraction>();
}

void TestPortMenu::cleanup()
{
    // The frame goes first, while the interaction still exists. The remembered names are then
    // blanked for every port, since they outlast a test and would otherwise reach the next one.
    m_pFrame.reset();
    m_pInteraction.reset();
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        CPortSettings::Remember(nPort, QString());
}

void TestPortMenu::DropFunctionMenu()
{
    // The hover comes before the press, as with a real mouse. What happens in the menu is set
    // beforehand: m_fnOnPopup looks at it, m_strMenuChoice picks from it.
    View().m_btnFunction.OnMouseHover();
    View().m_btnFunction.OnLButtonDown();
}

void TestPortMenu::comItemsSayWhatEachPortIs()
{
    CPtyPair com1;
    // Listening without a port number makes the system pick a free one. Closing the server again
    // leaves an address where nobody answers. The number has to be read before close(), as a
    // closed server reports port 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString strAddress = QStringLiteral("rfc2217://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    CProgramState::Reset({com1.SlavePath(), QStringLiteral("/dev/no-such-panel"), strAddress});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    QStringList english;
    QStringList chinese;
    // The lambda writes into english at each drop, so the same callback serves both the first look
    // and the one after the probe.
    m_pInteraction->m_fnOnPopup = [&english](QMenu& menu) { english = ComItems(menu); };
    // A network port is only tried off the window's thread: until then it
    // says so.
    DropFunctionMenu();
    QCOMPARE(english, (QStringList{QStringLiteral("COM1  ") + com1.SlavePath(), QStringLiteral("COM2  /dev/no-such-panel"),
                                   QStringLiteral("COM3  ") + strAddress + QStringLiteral("  checking…"),
                                   QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("Other…")}));
    // The Chinese menu is read directly, without a drop, while the probe may still be running. It
    // has to show the waiting state as well.
    QCOMPARE(ComItems(View().m_btnFunction.m_menuChinese).at(2), QStringLiteral("COM3  ") + strAddress + QStringLiteral("  检查中…"));
    // Once the probe is over, a fresh drop shows the address without the "checking…" suffix, even
    // though nobody answered there.
    QTRY_VERIFY(!AppSession().IsProbing());
    DropFunctionMenu();
    QCOMPARE(english.at(2), QStringLiteral("COM3  ") + strAddress);
    AppSession().SwitchToChinese();
    m_pInteraction->m_fnOnPopup = [&chinese](QMenu& menu) { chinese = ComItems(menu); };
    DropFunctionMenu();
    QCOMPARE(chinese.last(), QStringLiteral("其他…"));
    // With no probe state showing, a port item holds only names and addresses, so it reads the
    // same in both languages. Only "Other…" is translated.
    QCOMPARE(chinese.first(), english.first());
    QCOMPARE(chinese.at(2), english.at(2));
    // The drop's probe tries the closed address while it surely is closed,
    // not once another program running beside this one may listen there.
    QTRY_VERIFY(!AppSession().IsProbing());
}

void TestPortMenu::otherNamesTheChosenPortAndIsKept()
{
    CSimulatorProcess simulator(QStringLiteral(TOVIK_SIM_PATH),
                                {QStringLiteral("--instant"), QStringLiteral("--rfc2217"), QStringLiteral("0")});
    QVERIFY(!simulator.SlavePath().isEmpty());
    CPtyPair com2;
    // The first port has no device and the second has one, so the session settles on COM2.
    // "Other…" must then act on port 2, not on the first port in the list.
    CProgramState::Reset({QString(), com2.SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM2"));
    QString strPrompt;
    // A dialog of another kind is rejected, so it cannot pass for the address prompt. The label is
    // copied out because it is checked after the dialog is gone.
    m_pInteraction->m_fnRunModal = [&](QDialog& dialog) {
        auto* pInput = qobject_cast<QInputDialog*>(&dialog);
        if (!pInput)
            return int(QDialog::Rejected);
        strPrompt = pInput->labelText();
        // The blanks around the path must be trimmed: the remembered value is compared with the
        // bare path.
        pInput->setTextValue(QStringLiteral("  ") + simulator.SlavePath() + QStringLiteral(" "));
        return int(QDialog::Accepted);
    };
    m_pInteraction->m_strMenuChoice = CMenuButton::kOtherPortItem;
    DropFunctionMenu();
    QTRY_COMPARE(CPortSettings::Remembered(2), simulator.SlavePath());
    QVERIFY(strPrompt.startsWith(QStringLiteral("Device or address for COM2")));
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM2"));
    // Opening by the name COM2 and getting a version reply shows that the name now leads to the
    // simulator and no longer to the pseudo-terminal it began with.
    CSerialPort port;
    QVERIFY(port.Open(QStringLiteral("COM2")));
    QByteArray strReply;
    QVERIFY(port.Query(CPanelProtocol::VersionQueryLine(), strReply));
    port.Close();

    // The next start: the kept address is COM2 again, unless the
    // environment names COM2 when the program starts.
    CPortMap::Assign(2, QString());
    // With the assignment cleared above and the variable gone, the remembered setting is the only
    // source left for Restore() to take COM2 from.
    qunsetenv("DELVA_COM2");
    CPortSettings::Restore();
    QCOMPARE(CPortMap::Assigned(2), simulator.SlavePath());
}

void TestPortMenu::otherCancelledChangesNothing()
{
    CPtyPair com1;
    CProgramState::Reset({com1.SlavePath()});
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    QTRY_COMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
    m_pInteraction->m_fnRunModal = [](QDialog&) { return int(QDialog::Rejected); };
    m_pInteraction->m_strMenuChoice = CMenuButton::kOtherPortItem;
    DropFunctionMenu();
    // Waiting for the one dialog to have run matters: the checks below expect no change and would
    // also pass before anything had happened.
    QTRY_COMPARE(m_pInteraction->m_dialogsRun.size(), 1);
    // The device given to Reset does not count as an assignment, so an empty value here means that
    // the cancelled dialog stored nothing.
    QVERIFY(CPortMap::Assigned(1).isEmpty());
    QVERIFY(CPortSettings::Remembered(1).isEmpty());
    QCOMPARE(AppSession().m_strPort, QStringLiteral("COM1"));
}

DELVA_GUI_TEST_MAIN(TestPortMenu)
#include "tst_portmenu.moc"
