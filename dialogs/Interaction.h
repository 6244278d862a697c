#pragma once

#include "MessageSink.h"

#include <QString>

class QAction;
class QColor;
class QDialog;
class QFont;
class QMenu;
class QObject;
class QPoint;
class QUrl;
class QWidget;

// Every modal exchange with the user passes through here: message boxes,
// notices, file and font dialogs, popup menus and modal dialogs. The window
// installs the real one; tests install a subclass that answers at once, so
// no test waits for a person.
class CInteraction : public CMessageSink
{
public:
    struct FileRequest
    {
        QString strFilter;
        QString strDefaultSuffix;
        QString strInitialName;
        // The folder the dialog starts in; empty: the one last used for
        // files of strDefaultSuffix, or the working folder before any.
        QString strFolder = {};
    };

    enum class SaveChoice { Save, Discard, Cancel };

    // A message box with an OK button and the caption "TOVIK".
    void ShowMessage(const QString& strText) override;
    // The notice dialog: the application icon, one line of text, "OK".
    virtual void ShowNotice(const QString& strText);
    // Empty when the user cancels.
    virtual QString GetOpenFileName(const FileRequest& request);
    virtual QString GetSaveFileName(const FileRequest& request);
    // As above, starting in the folder last used for that kind of file
    // unless the request names one, and remembering the chosen file's.
    QString ChooseFileToOpen(FileRequest request);
    QString ChooseFileToSave(FileRequest request);
    // The font dialog with underline, strike-out and a colour choice that
    // starts at black. False when the user cancels; otherwise font and colour
    // hold the choice.
    virtual bool ChooseFont(QFont& font, QColor& colour);
    // A line of text asked for in a small dialog that starts with
    // strInitial; bAccepted is false when the user cancels.
    virtual QString GetText(const QString& strCaption, const QString& strPrompt, const QString& strInitial,
                            bool& bAccepted);
    // The chosen item, or nullptr when the menu was dismissed.
    virtual QAction* PopupMenu(QMenu& menu, const QPoint& globalPos);
    // Asks whether to save keys not yet saved to a project file: Save,
    // Discard or Cancel, in the interface language.
    virtual SaveChoice AskToSave(const QString& strQuestion);
    // Asks whether to stop the upload that runs, before the window closes.
    // True to stop it. The question is withdrawn (false) when upload, what
    // lives as long as the upload, goes first: an answer to an upload that
    // has ended would stop nothing.
    virtual bool AskToStop(const QString& strQuestion, const QObject& upload);
    // Asks whether to overwrite a file another program changed. True to
    // overwrite it.
    virtual bool AskToOverwrite(const QString& strQuestion);
    // A message box that informs: strText under the caption.
    virtual void ShowInformation(const QString& strCaption, const QString& strText);
    // Opens a document with the desktop's viewer; false when none could.
    virtual bool OpenWithDesktop(const QUrl& url);
    // Runs a dialog modally and returns its result.
    virtual int RunModal(QDialog& dialog);

    static CInteraction& Current();
    // The window that dialogs and message boxes open centred over.
    static void SetWindow(QWidget* pWindow);
    static QWidget* Window();
    // Also installs pInteraction as the core's message sink. nullptr restores
    // the real one. Returns what was installed before.
    static CInteraction* Install(CInteraction* pInteraction);
};
