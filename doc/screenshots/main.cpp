// Takes the README's screenshots: the window on a simulated panel, the key
// dialog of key 05 after a Send, an upload's progress over the window, and
// the traffic view of both. Run it under Xvfb (see CMakeLists.txt)
// with the output folder as its argument.

#include "BackgroundSimulator.h"
#include "Interaction.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "ProjectFile.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"
#include "TrafficWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 700ms;

constexpr auto kUploadShown = 2500ms;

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

// The upload runs on: the choice stays installed until it has ended, and
// the program then quits.
void Upload(CTOVIKApp& app, const QDir& output, CProjectChoice& choice)
{
    CProjectFile::SaveProject(choice.m_strProject, app.Session().m_document.Project());
    CInteraction* pPrevious = CInteraction::Install(&choice);
    QTimer::singleShot(kUploadShown, [&app, output] {
        GrabScreenOver(*app.MainWindow(), output.filePath(QStringLiteral("upload-progress.png")));
    });
    QObject::connect(&app.Session().m_exchanges, &CExchangeController::Finished, &app, [&app, pPrevious, output] {
        CInteraction::Install(pPrevious);
        // Where the whole of it is on the screen.
        CTrafficWindow& traffic = *app.MainWindow()->findChild<CTrafficWindow*>();
        traffic.move(0, 0);
        traffic.raise();
        traffic.activateWindow();
        QTimer::singleShot(kSettle, [&app, &traffic, output] {
            Grab(traffic, output.filePath(QStringLiteral("traffic.png")));
            app.quit();
        });
    }, Qt::QueuedConnection);
    app.MainWindow()->View()->OnUpload();
}

} // namespace

int main(int argc, char** argv)
{
    CBackgroundSimulator panel;
    qputenv("DELVA_COM1", panel.SlavePath().toLocal8Bit());
    for (const char* pszOther : {"DELVA_COM2", "DELVA_COM3", "DELVA_COM4", "DELVA_COM5"})
        qputenv(pszOther, "");
    CTOVIKApp app(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    app.InitInstance({app.arguments().constFirst()});
    QTemporaryDir folder;
    CProjectChoice choice;
    choice.m_strProject = folder.filePath(QStringLiteral("room.tvk"));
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
                QTimer::singleShot(kSettle, [&] { Upload(app, output, choice); });
            });
        });
        dialog.OpenForKey();
    });
    return app.exec();
}
