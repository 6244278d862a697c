#include "MainFrame.h"

#include "Session.h"
#include "TOVIKView.h"

#include <QCloseEvent>

namespace {
const QString kTitle = QStringLiteral("HARVOK - DELVA");
}

CMainFrame::CMainFrame(CSession& session, QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    m_pView = new CTOVIKView(session, this);
    m_pView->setGeometry(rect());
    session.ProbeAndSelectPort();
    setWindowTitle(kTitle);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (!m_pView->MayClose() || !m_pView->MayReplaceKeys())
        pEvent->ignore();
    else
        QWidget::closeEvent(pEvent);
}
