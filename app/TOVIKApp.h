#pragma once

#include "Session.h"

#include <QApplication>

#include <memory>

class CInputGate;
class CMainFrame;

// The application object: it owns the session, the input gate over its
// exchanges and the one window, and builds the window at start-up. Quitting
// abandons an exchange that runs and joins its worker at once.
class CTOVIKApp : public QApplication
{
    Q_OBJECT

public:
    CTOVIKApp(int& argc, char** argv);
    ~CTOVIKApp() override;

    // Builds and shows the main window, opening a project named on the
    // command line.
    void InitInstance(const QStringList& arguments);

    CSession& Session() { return m_session; }
    CMainFrame* MainWindow() const { return m_pFrame.get(); }

    static CTOVIKApp* Instance();

private:
    void SetDialogColours();

    CSession m_session;
    std::unique_ptr<CInputGate> m_pGate;
    std::unique_ptr<CMainFrame> m_pFrame;
};
