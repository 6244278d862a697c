// Takes the README's screenshots: the window on a simulated panel, the key
// dialog of key 05 after a Send, an upload's progress over the window, the
// site window during Upload All of four simulated panels, and the traffic
// view of that run. Run it under Xvfb (see CMakeLists.txt) with the output
// folder as its argument.

#include "BackgroundSimulator.h"
#include "Interaction.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "ProjectFile.h"
#include "SerialPort.h"
#include "SiteWindow.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"
#include "TrafficWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 700ms;

constexpr auto kUploadShown = 2500ms;
// The healthy panels of the site are near line 16 by then, and the silent
// one, which is waited on for kSilentWait, is still counted.
constexpr auto kSiteRunShown = 7500ms;
constexpr auto kSilentWait = 10s;
constexpr QSize kSiteWindowSize(1250, 260);
constexpr QSize kTrafficSize(1100, 420);

void Grab(QWidget& widget, const QString& strPath)
{
    widget.screen()->grabWindow(widget.winId()).save(strPath);
}

// What is on the screen over the widget, dialogs on top of it included.
void GrabScreenOver(QWidget& widget, const QString& strPath)
{
    const QRect area = widget.frameGeometry();
    widget.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(strPath);
}

// Answers the upload's file dialog with the project to upload, and lets
// the closing notice pass.
class CProjectChoice : public CInteraction
{
public:
    QString GetOpenFileName(const FileRequest&) override { return m_strProject; }
    void ShowNotice(const QString&) override {}
    SaveChoice AskToSave(const QString&) override { return SaveChoice::Discard; }

    QString m_strProject;
};

// The four panels of the site: two healthy, one silent, one whose echo is
// wrong.
struct CSimulatedSite
{
    CSimulatedSite()
        : m_silent(CSimulatorOptions{.m_bSilent = true})
        , m_wrongEcho(CSimulatorOptions{.m_bWrongEcho = true})
    {
    }

    // The site file, beside the project it names.
    QString Write(const QString& strProject) const
    {
        const QString strSite = QFileInfo(strProject).dir().filePath(QStringLiteral("hall.site"));
        const QList<std::pair<QByteArray, const CBackgroundSimulator*>> panels = {
            {"lobby", &m_lobby}, {"room-101", &m_silent}, {"room-102", &m_room102}, {"boardroom", &m_wrongEcho}};
        QByteArray text;
        for (const auto& [strName, pPanel] : panels)
            text += "[" + strName + "]\nport = " + pPanel->SlavePath().toUtf8() + "\nproject = "
                + QFileInfo(strProject).fileName().toUtf8() + "\n\n";
        QFile file(strSite);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        return strSite;
    }

    CBackgroundSimulator m_lobby;
    CBackgroundSimulator m_silent;
    CBackgroundSimulator m_room102;
    CBackgroundSimulator m_wrongEcho;
};

// The traffic view of the site's run, around the silent panel's wait that
// ended with nothing, the port column as wide as the devices' names; then
// the program quits.
void GrabTraffic(CTOVIKApp& app, const QDir& output)
{
    CTrafficWindow& traffic = *app.MainWindow()->findChild<CTrafficWindow*>();
    // Where the whole of it is on the screen.
    traffic.move(0, 0);
    traffic.resize(kTrafficSize);
    traffic.raise();
    traffic.activateWindow();
    QTimer::singleShot(kSettle, [&app, &traffic, output] {
        const QAbstractItemModel& rows = *traffic.m_table->model();
        for (int nRow = 0; nRow < rows.rowCount(); ++nRow) {
            const QModelIndex event = rows.index(nRow, CTrafficLog::Direction);
            if (event.data().toString() == QStringLiteral("no reply"))
                traffic.m_table->scrollTo(event, QAbstractItemView::PositionAtCenter);
        }
        traffic.m_table->resizeColumnToContents(CTrafficLog::Port);
        QTimer::singleShot(kSettle, [&app, &traffic, output] {
            Grab(traffic, output.filePath(QStringLiteral("traffic.png")));
            app.quit();
        });
    });
}

// Upload All while the traffic view records.
void RunSite(CTOVIKApp& app, const QDir& output, const QString& strSite)
{
    CSerialTimeouts timeouts;
    timeouts.m_readTotalMultiplier = 0ms;
    timeouts.m_readTotalConstant = kSilentWait;
    CSerialPort::SetDefaultTimeouts(timeouts);
    CSiteWindow* pSite = CSiteWindow::OpenSite(app.Session(), strSite);
    pSite->move(0, 0);
    pSite->resize(kSiteWindowSize);
    pSite->raise();
    pSite->activateWindow();
    QObject::connect(pSite, &CSiteWindow::RunFinished, &app, [&app, output] { GrabTraffic(app, output); },
                     Qt::QueuedConnection);
    pSite->UploadAll();
    QTimer::singleShot(kSiteRunShown, pSite,
                       [pSite, output] { Grab(*pSite, output.filePath(QStringLiteral("site-window.png"))); });
}

// The upload runs on: the choice stays installed until it has ended; the
// site's run follows.
void Upload(CTOVIKApp& app, const QDir& output, CProjectChoice& choice, const QString& strSite)
{
    CProjectFile::SaveProject(choice.m_strProject, app.Session().m_document.Project());
    CInteraction* pPrevious = CInteraction::Install(&choice);
    QTimer::singleShot(kUploadShown, [&app, output] {
        GrabScreenOver(*app.MainWindow(), output.filePath(QStringLiteral("upload-progress.png")));
    });
    QObject::connect(&app.Session().m_exchanges, &CExchangeController::Finished, &app,
                     [&app, pPrevious, output, strSite] {
                         CInteraction::Install(pPrevious);
                         RunSite(app, output, strSite);
                     },
                     Qt::QueuedConnection);
    app.MainWindow()->View()->OnUpload();
}

} // namespace

int main(int argc, char** argv)
{
    CBackgroundSimulator panel;
    const CSimulatedSite site;
    qputenv("DELVA_COM1", panel.SlavePath().toLocal8Bit());
    for (const char* pszOther : {"DELVA_COM2", "DELVA_COM3", "DELVA_COM4", "DELVA_COM5"})
        qputenv(pszOther, "");
    CTOVIKApp app(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    app.InitInstance({app.arguments().constFirst()});
    // A short folder name, for the site window's project column.
    QTemporaryDir folder(QStringLiteral("/tmp/hall-XXXXXX"));
    CProjectChoice choice;
    choice.m_strProject = folder.filePath(QStringLiteral("room.tvk"));
    const QString strSite = site.Write(choice.m_strProject);
    CTOVIKView& view = *app.MainWindow()->View();
    CKeyRecord key05 = app.Session().m_document.Key(4);
    key05.m_strLabel = "Proj";
    key05.m_strCommand = "PWR ON";
    app.Session().m_document.ReplaceKey(4, key05);

    QTimer::singleShot(kSettle, [&] {
        Grab(*app.MainWindow(), output.filePath(QStringLiteral("window.png")));
        view.OnTraffic();
        CKeyParamDlg dialog(app.Session(), key05, &view.m_keys[4]);
        QTimer::singleShot(kSettle, [&] {
            dialog.OnSend();
            // The Send waits its pause before the line, then the reply.
            QTimer::singleShot(2 * kSettle, [&] {
                Grab(dialog, output.filePath(QStringLiteral("key-dialog.png")));
                dialog.reject();
                QTimer::singleShot(kSettle, [&] { Upload(app, output, choice, strSite); });
            });
        });
        dialog.OpenForKey();
    });
    return app.exec();
}
