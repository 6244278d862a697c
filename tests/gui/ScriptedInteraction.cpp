/*
 * Stands in for the user: a question is recorded, then answered from a member the test set
 * beforehand. Menus and dialogs also pass through optional callbacks, which can inspect or operate
 * them while the code under test waits for its answer. The object is installed on construction and
 * puts its predecessor back on destruction, so nested ones must go in reverse order.
 */
#include "ScriptedInteraction.h"

#include "MenuButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QThread>

CScriptedInteraction::CScriptedInteraction()
    : m_pPrevious(CInteraction::Install(this))
{
}

CScriptedInteraction::~CScriptedInteraction()
{
    CInteraction::Install(m_pPrevious);
}

void CScriptedInteraction::ShowMessage(const QString& strText)
{
    // The call is only counted here; its text is still recorded below.
    if (QThread::currentThread() != qApp->thread())
        ++m_nShownOffGuiThread;
    m_messages << strText;
}

void CScriptedInteraction::ShowNotice(const QString& strText)
{
    if (QThread::currentThread() != qApp->thread())
        ++m_nShownOffGuiThread;
    m_notices << strText;
}

QString CScriptedInteraction::GetOpenFileName(const FileRequest& request)
{
    m_fileRequests << request;
    return m_strOpenAnswer;
}

QString CScriptedInteraction::GetSaveFileName(const FileRequest& request)
{
    m_fileRequests << request;
    return m_strSaveAnswer;
}

bool CScriptedInteraction::ChooseFont(QFont& font, QColor& colour)
{
    m_fontOffered = font;
    // A cancelled choice leaves the caller's font and colour as they were.
    if (!m_fontAnswer)
        return false;
    font = m_fontAnswer->first;
    colour = m_fontAnswer->second;
    return true;
}

QAction* CScriptedInteraction::PopupMenu(QMenu& menu, const QPoint&)
{
    m_menusDropped << &menu;
    // The callback runs before the item is looked up, so it can still set m_strMenuChoice for this
    // very menu.
    if (m_fnOnPopup)
        m_fnOnPopup(menu);
    QAction* pChosen = m_strMenuChoice.isEmpty() ? nullptr : CMenuButton::FindItem(menu, m_strMenuChoice);
    if (pChosen)
        pChosen->trigger();
    return pChosen;
}

CInteraction::SaveChoice CScriptedInteraction::AskToSave(const QString& strQuestion)
{
    m_saveQuestions << strQuestion;
    return m_saveAnswer;
}

bool CScriptedInteraction::AskToStop(const QString& strQuestion, const QObject& upload)
{
    m_stopQuestions << strQuestion;
    if (m_bAskForReal)
        return CInteraction::AskToStop(strQuestion, upload);
    return m_bStopAnswer;
}

int CScriptedInteraction::RunModal(QDialog& dialog)
{
    m_dialogsRun << &dialog;
    // Without a callback the dialog counts as rejected and is never run.
    return m_fnRunModal ? m_fnRunModal(dialog) : int(QDialog::Rejected);
}

bool CScriptedInteraction::AskToOverwrite(const QString& strQuestion)
{
    m_overwriteQuestions << strQuestion;
    return m_bOverwriteAnswer;
}

void CScriptedInteraction::ShowInformation(const QString& strCaption, const QString& strText)
{
    // Each box adds two entries: the first box's caption and text are at 0 and 1, the second's at
    // 2 and 3.
    m_informations << strCaption << strText;
}

bool CScriptedInteraction::OpenWithDesktop(const QUrl& url)
{
    m_opened << url;
    return true;
}
