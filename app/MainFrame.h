#pragma once

#include <QWidget>

class CSession;
class CTOVIKView;

// The one top-level window: fixed to the panel picture's size, without menu
// bar, tool bar or status bar, titled "HARVOK - DELVA" for the whole run.
// At its creation it probes COM1..COM5 and selects the lowest that opens.
class CMainFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CMainFrame(CSession& session, QWidget* pParent = nullptr);

    CTOVIKView* View() const { return m_pView; }

protected:
    // During an upload, asks whether to stop it and closes once it has
    // stopped; refused when the user cancels saving unsaved keys.
    void closeEvent(QCloseEvent* pEvent) override;

private:
    CSession& m_session;
    CTOVIKView* m_pView = nullptr;
};
