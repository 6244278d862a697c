#include "MainFrame.h"

#include "Session.h"
#include "ShownChildrenAccessible.h"
#include "TOVIKView.h"
#include "WindowSettings.h"

#include <QCloseEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The one local file a drag carries, when DELVA opens files of its kind.
QString DroppedFile(const QMimeData* pData)
{
    if (!pData || !pData->hasUrls() || pData->urls().size() != 1)
        return {};
    const QUrl url = pData->urls().constFirst();
    if (!url.isLocalFile() || !CTOVIKView::IsOpenable(url.toLocalFile()))
        return {};
    return url.toLocalFile();
}

} // namespace

CMainFrame::CMainFrame(CSession& session, QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_session(session)
{
    // A reader meets the frame as a window, as it does the traffic view.
    CShownChildrenAccessible::InstallForWindows(staticMetaObject);
    setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    setAcceptDrops(true);
    m_pView = new CTOVIKView(session, this);
    m_pView->setGeometry(rect());
    session.ProbeAndSelectPort();
    connect(&session.m_document, &CProjectDocument::Changed, this, &CMainFrame::UpdateTitle);
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    const CProjectDocument& document = m_session.m_document;
    setWindowFilePath(document.FilePath());
    setWindowTitle(document.DisplayName() + QStringLiteral("[*] – ") + kTitle);
    setWindowModified(document.IsModified());
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (!m_pView->MayClose() || !m_pView->MayReplaceKeys()) {
        pEvent->ignore();
        return;
    }
    CWindowSettings::SetGeometry(saveGeometry());
    QWidget::closeEvent(pEvent);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!DroppedFile(pEvent->mimeData()).isEmpty())
        pEvent->acceptProposedAction();
}

// Opened once the drop has ended, so that the source is not kept waiting by
// the question about unsaved edits.
void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    const QString strPath = DroppedFile(pEvent->mimeData());
    if (strPath.isEmpty())
        return;
    pEvent->acceptProposedAction();
    QMetaObject::invokeMethod(
        m_pView, [pView = m_pView, strPath] { pView->OpenFile(strPath); }, Qt::QueuedConnection);
}
