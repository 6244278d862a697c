#pragma once

#include "Interaction.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QMenu;

// Answers every modal exchange at once and remembers what was asked, so
// window tests never wait for a person. Installs itself for its lifetime.
class CScriptedInteraction : public CInteraction
{
public:
    CScriptedInteraction();
    ~CScriptedInteraction() override;

    void ShowMessage(const QString& strText) override;
    void ShowNotice(const QString& strText) override;
    QString GetOpenFileName(const FileRequest& request) override;
    QString GetSaveFileName(const FileRequest& request) override;
    bool ChooseFont(QFont& font, QColor& colour) override;
    QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override;
    SaveChoice AskToSave(const QString& strQuestion) override;
    bool AskToStop(const QString& strQuestion, const QObject& upload) override;
    int RunModal(QDialog& dialog) override;
    bool AskToOverwrite(const QString& strQuestion) override;
    void ShowInformation(const QString& strCaption, const QString& strText) override;
    bool OpenWithDesktop(const QUrl& url) override;

    QStringList m_messages;
    // Messages and notices asked for from a thread other than the window's:
    // never, whatever an exchange does.
    int m_nShownOffGuiThread = 0;
    QStringList m_notices;
    QList<FileRequest> m_fileRequests;
    // Answers for the file dialogs; empty means "cancelled".
    QString m_strOpenAnswer;
    QString m_strSaveAnswer;
    // The font dialog's answer; nullopt means "cancelled".
    std::optional<QPair<QFont, QColor>> m_fontAnswer;
    QFont m_fontOffered;
    // Which menus dropped, and the name of the item to choose in them, which
    // is then triggered as a real menu does (empty: none).
    QList<QMenu*> m_menusDropped;
    QString m_strMenuChoice;
    // Looks at a menu as the user sees it when it drops.
    std::function<void(QMenu&)> m_fnOnPopup;
    // Runs instead of a modal loop; the dialog's result is returned.
    std::function<int(QDialog&)> m_fnRunModal;
    QList<QDialog*> m_dialogsRun;
    // The questions about unsaved keys, and the answer given to them.
    QStringList m_saveQuestions;
    SaveChoice m_saveAnswer = SaveChoice::Discard;
    // The questions whether to stop an upload, and the answer given; with
    // m_bAskForReal the real question is built (and run by RunModal).
    QStringList m_stopQuestions;
    bool m_bStopAnswer = true;
    bool m_bAskForReal = false;
    // The questions whether to overwrite a file changed on disk, and the
    // answer given.
    QStringList m_overwriteQuestions;
    bool m_bOverwriteAnswer = false;
    // What the information boxes said, caption and text apart.
    QStringList m_informations;
    // What was handed to the desktop's viewer.
    QList<QUrl> m_opened;

private:
    CInteraction* m_pPrevious;
};
