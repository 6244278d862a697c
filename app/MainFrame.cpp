#include "MainFrame.h"

#include "MenuButton.h"
#include "PortMap.h"
#include "TOVIKView.h"

namespace {
const QString kTitle = QStringLiteral("HARVOK - DELVA");
}

CMainFrame::CMainFrame(QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    OnCreate();
}

int CMainFrame::OnCreate()
{
    setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    m_pView = new CTOVIKView(this);
    m_pView->setGeometry(rect());
    ProbeComPorts(true);
    setWindowTitle(kTitle);
    return 0;
}

void CMainFrame::ProbeComPorts(bool bSelect)
{
    CMenuButton::ProbePorts();
    for (int nPort = 1; nPort <= CPortMap::kPortCount && g_nComPort == 0; ++nPort) {
        if (!g_bComEnabled[nPort - 1])
            continue;
        m_strPort = CPortMap::PortName(nPort);
        if (!bSelect)
            break;
        g_nComPort = nPort;
    }
    if (!bSelect)
        m_strPort.clear();
}
