// Takes the README's screenshots: the window on a simulated panel, and the
// key dialog of key 05 after a Send. Run it under Xvfb (see CMakeLists.txt)
// with the output folder as its argument.

#include "BackgroundSimulator.h"
#include "KeyParamDlg.h"
#include "MainFrame.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"

#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 700ms;

void Grab(QWidget& widget, const QString& strPath)
{
    widget.screen()->grabWindow(widget.winId()).save(strPath);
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
    CTOVIKView& view = *app.MainWindow()->View();
    view.m_keys[4].m_strLabel = "Proj";
    view.m_keys[4].m_strCommand = "PWR ON";

    QTimer::singleShot(kSettle, [&] {
        Grab(*app.MainWindow(), output.filePath(QStringLiteral("window.png")));
        CMainButton& key = view.m_keys[4];
        CKeyParamDlg dialog(app.Session(), &key.m_strLabel, &key.m_strCommand, &key.m_strKeyNo, &key.m_nBaudIndex,
                            &key.m_nGroup, &key.m_strCommand2, &key);
        QTimer::singleShot(kSettle, [&] {
            dialog.OnSend();
            QTimer::singleShot(kSettle, [&] {
                Grab(dialog, output.filePath(QStringLiteral("key-dialog.png")));
                dialog.reject();
                app.quit();
            });
        });
        dialog.OpenForKey(&key.m_strLabel);
    });
    return app.exec();
}
