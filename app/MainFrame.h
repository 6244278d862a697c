#pragma once

#include <QString>
#include <QWidget>

class CTOVIKView;

// The one top-level window: fixed to the panel picture's size, without menu
// bar, tool bar or status bar, titled "HARVOK - DELVA" for the whole run.
class CMainFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* pParent = nullptr);

    // Records which of COM1..COM5 open; with bSelect, the lowest one that
    // opened becomes the port the program talks through.
    void ProbeComPorts(bool bSelect);

    CTOVIKView* View() const { return m_pView; }

    // "COM1".."COM5", or empty while no port is selected.
    QString m_strPort;

private:
    int OnCreate();

    CTOVIKView* m_pView = nullptr;
};
