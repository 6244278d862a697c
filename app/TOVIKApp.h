#pragma once

#include "LanguageState.h"

#include <QApplication>

#include <memory>

class CMainFrame;
class CTOVIKDoc;

// The application object: the program's language state, the busy flag, and
// the start-up that builds the one window.
class CTOVIKApp : public QApplication, public CLanguageState
{
    Q_OBJECT

public:
    CTOVIKApp(int& argc, char** argv);
    ~CTOVIKApp() override;

    // Builds and shows the main window, opening a project named on the
    // command line. False ends the program.
    bool InitInstance(const QStringList& arguments);
    void OnAppAbout();

    // Set while an upload talks to the panel; keys and the key dialog ignore
    // the user meanwhile.
    int m_bBusy = 0;
    CMainFrame* m_pMainWnd = nullptr;

    static CTOVIKApp* Instance();

private:
    void SetDialogColours();

    std::unique_ptr<CTOVIKDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pFrame;
};
