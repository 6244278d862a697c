// The window under a real X server (run through xvfb-run) while its ports
// are slow to try: it appears, and its caption menus open, at once.
#include "MainFrame.h"
#include "MenuButton.h"
#include "PortMap.h"
#include "PortSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kAtOnce = 1s;
// Connections the listener's queue takes before it drops the rest.
constexpr int kQueueFillers = 4;

CSession& AppSession()
{
    return CTOVIKApp::Instance()->Session();
}

// A device server that has stopped: it listens, never accepts, and its
// queue is full, so a new connection is neither taken nor refused.
class CFullListener
{
public:
    CFullListener()
    {
        m_nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        if (::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), nLength) != 0 || ::listen(m_nListener, 1) != 0
            || ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
            return;
        m_nPort = ntohs(address.sin_port);
        for (int i = 0; i < kQueueFillers; ++i) {
            const int nClient = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(nClient, reinterpret_cast<sockaddr*>(&address), nLength);
            m_fillers.push_back(nClient);
        }
    }
    ~CFullListener()
    {
        for (int nClient : m_fillers)
            ::close(nClient);
        ::close(m_nListener);
    }
    CFullListener(const CFullListener&) = delete;
    CFullListener& operator=(const CFullListener&) = delete;

    QString Address() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_nPort); }
    bool IsListening() const { return m_nPort != 0; }

private:
    int m_nListener = -1;
    quint16 m_nPort = 0;
    std::vector<int> m_fillers;
};

// Drops the button's menu as a user's click does and closes it once it is
// on the screen; returns how long it took to show.
std::chrono::milliseconds TimeToMenu(CMenuButton& button)
{
    QElapsedTimer elapsed;
    std::chrono::milliseconds shown = std::chrono::hours(1);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* pPopup = QApplication::activePopupWidget(); pPopup && pPopup->isVisible()) {
            shown = std::chrono::milliseconds(elapsed.elapsed());
            pPopup->close();
        }
    });
    watch.start(10ms);
    elapsed.start();
    button.OnMouseHover();
    button.OnLButtonDown();
    return shown;
}

} // namespace

class TestWindowProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void silentDeviceServersHoldNothingUp();
    void settingsFileThatIsAFifo();

private:
    std::chrono::milliseconds TimeToWindow();

    std::unique_ptr<CMainFrame> m_pFrame;
};

void TestWindowProbe::init()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CProgramState::Reset();
    // Only what is remembered names the ports here.
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        qunsetenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(nPort)));
}

void TestWindowProbe::cleanup()
{
    m_pFrame.reset();
    QFile::remove(CPortSettings::FileName());
    CProgramState::Reset();
}

// From the start of the program's own work to the window on the screen.
std::chrono::milliseconds TestWindowProbe::TimeToWindow()
{
    QElapsedTimer elapsed;
    elapsed.start();
    CPortSettings::Restore();
    m_pFrame = std::make_unique<CMainFrame>(AppSession());
    m_pFrame->show();
    if (!QTest::qWaitForWindowExposed(m_pFrame.get()))
        return std::chrono::hours(1);
    return std::chrono::milliseconds(elapsed.elapsed());
}

void TestWindowProbe::silentDeviceServersHoldNothingUp()
{
    std::vector<std::unique_ptr<CFullListener>> servers;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        servers.push_back(std::make_unique<CFullListener>());
        QVERIFY(servers.back()->IsListening());
        CPortSettings::Remember(nPort, servers.back()->Address());
        CPortMap::Assign(nPort, QString());
    }
    QVERIFY(TimeToWindow() < kAtOnce);
    CTOVIKView& view = *m_pFrame->View();
    QVERIFY(TimeToMenu(view.m_btnFile) < kAtOnce);
    QVERIFY(TimeToMenu(view.m_btnHelp) < kAtOnce);
    QVERIFY(AppSession().IsProbing());
    QVERIFY(TimeToMenu(view.m_btnFunction) < kAtOnce);
    const QAction* pCom1 = CMenuButton::FindItem(view.m_btnFunction.m_menuEnglish, QStringLiteral("COM1"));
    QCOMPARE(pCom1->text(), QStringLiteral("COM1  %1  checking…").arg(servers.front()->Address()));

    // The servers' silence is found off the window's thread, and shown.
    QTRY_VERIFY_WITH_TIMEOUT(!AppSession().IsProbing(), 15000);
    QCOMPARE(pCom1->text(), QStringLiteral("COM1  ") + servers.front()->Address());
    QVERIFY(!pCom1->isEnabled());
    QVERIFY(!AppSession().HasPort());
}

void TestWindowProbe::settingsFileThatIsAFifo()
{
    const QString strFile = CPortSettings::FileName();
    QVERIFY(QDir().mkpath(QFileInfo(strFile).path()));
    QFile::remove(strFile);
    QCOMPARE(::mkfifo(QFile::encodeName(strFile).constData(), 0600), 0);
    QTest::ignoreMessage(QtWarningMsg, "delva: " + strFile.toLocal8Bit()
                                           + " is not a regular file; the remembered ports are ignored.");
    QVERIFY(TimeToWindow() < kAtOnce);
    QVERIFY(TimeToMenu(m_pFrame->View()->m_btnFunction) < kAtOnce);
}

int main(int argc, char** argv)
{
    // A settings folder of its own: other tests may run beside it.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CTOVIKApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestWindowProbe test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowprobe.moc"
