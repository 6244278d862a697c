#include "TOVIKApp.h"

#include "ArtResources.h"
#include "InputGate.h"
#include "InterfaceText.h"
#include "Interaction.h"
#include "MainFrame.h"
#include "PortSettings.h"
#include "StartOptions.h"
#include "TOVIKView.h"
#include "WindowSettings.h"

#include <QIcon>
#include <QPalette>

namespace {
const QColor kDialogBackground(215, 215, 215);
const QColor kDialogText(0, 0, 0);
}

CTOVIKApp::CTOVIKApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    CStartOptions::NameProgram();
    // Lets the desktop match the window to its menu entry and icon.
    setDesktopFileName(QStringLiteral(DELVA_APP_ID));
    setWindowIcon(CArtResources::Icon());
    CMessageSink::Install(&CInteraction::Current());
    m_pGate = std::make_unique<CInputGate>(m_session.m_exchanges);
    // Exit, the last window closed and the desktop session ending all end
    // the main loop here.
    connect(this, &QCoreApplication::aboutToQuit, &m_session.m_exchanges, &CExchangeController::Shutdown);
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { m_session.AbandonRuns(); });
    // Exit ends the loop without closing the window, which keeps its place
    // when it closes.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_pFrame && m_pFrame->isVisible())
            CWindowSettings::SetGeometry(m_pFrame->saveGeometry());
    });
}

CTOVIKApp::~CTOVIKApp() = default;

void CTOVIKApp::InitInstance(const QStringList& arguments)
{
    CStartOptions options;
    const QString strProject = options.Project(arguments);

    SetDialogColours();
    const QString strDamagedKept = CWindowSettings::SetAsideIfDamaged();
    CPortSettings::Restore();
    m_pFrame = std::make_unique<CMainFrame>(m_session);
    CInteraction::SetWindow(m_pFrame.get());
    m_pFrame->View()->RestoreLanguage();
    // Qt keeps a window restored onto a screen that has gone on one that is
    // there.
    m_pFrame->restoreGeometry(CWindowSettings::Geometry());
    m_pFrame->show();
    if (!strDamagedKept.isEmpty())
        CInteraction::Current().ShowMessage(m_session.LoadText(CInterfaceText::SettingsDamaged)
                                                .arg(CPortSettings::FileName(), strDamagedKept));
    if (CStartOptions::IsSite(strProject))
        m_pFrame->View()->OpenSite(strProject);
    else if (!strProject.isEmpty())
        m_pFrame->View()->LoadProject(strProject);
}

CTOVIKApp* CTOVIKApp::Instance()
{
    return static_cast<CTOVIKApp*>(QCoreApplication::instance());
}

// Every dialog and message box is drawn light grey with black text.
void CTOVIKApp::SetDialogColours()
{
    QPalette dialogPalette = palette();
    dialogPalette.setColor(QPalette::Window, kDialogBackground);
    dialogPalette.setColor(QPalette::WindowText, kDialogText);
    setPalette(dialogPalette, "QDialog");
}
