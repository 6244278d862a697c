#include "MainFrame.h"

#include "Session.h"
#include "TOVIKView.h"

namespace {
const QString kTitle = QStringLiteral("HARVOK - DELVA");
}

CMainFrame::CMainFrame(CSession& session, QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    m_pView = new CTOVIKView(session, this);
    m_pView->setGeometry(rect());
    session.ProbeAndSelectPort();
    setWindowTitle(kTitle);
}
