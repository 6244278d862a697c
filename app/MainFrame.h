#pragma once

#include <QWidget>

class CSession;
class CTOVIKView;

// The one top-level window: fixed to the panel picture's size, without menu
// bar, tool bar or status bar. Its title names the project's file and marks
// unsaved changes as the desktop does ("room.tvk* – HARVOK - DELVA"). At its
// creation it probes COM1..COM5 and selects the lowest that opens. A project
// or a site dropped on it is opened.
class CMainFrame : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("HARVOK - DELVA");

    explicit CMainFrame(CSession& session, QWidget* pParent = nullptr);

    CTOVIKView* View() const { return m_pView; }

protected:
    // During an upload, asks whether to stop it and closes once it has
    // stopped; refused when the user cancels saving unsaved keys.
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    // Follows the project: its file's name, and whether it is modified.
    void UpdateTitle();

    CSession& m_session;
    CTOVIKView* m_pView = nullptr;
};
