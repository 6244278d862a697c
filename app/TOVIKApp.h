#pragma once

#include "Session.h"

#include <QApplication>

#include <memory>

class CMainFrame;

// The application object: it owns the session and the one window, and
// builds the window at start-up.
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
    std::unique_ptr<CMainFrame> m_pFrame;
};
