/*
 * Builds the message boxes and dialogs, runs them modally and turns the button pressed into a
 * value. Callers reach it through Current, which gives the installed object or else the built-in
 * one; the dialogs run through RunModal, so a subclass that overrides it can answer for them.
 * Popup menus and the desktop's viewer go past RunModal. The file choices wrap the plain dialogs
 * with a folder remembered per file suffix, and Window supplies the parent.
 */
#include "Interaction.h"

#include "FontColorDlg.h"
#include "InputGate.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "NoticeDlg.h"
#include "WindowSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// nullptr stands for the built-in object. The pointer is not owned: whoever installs an object
// keeps it alive until it is replaced.
CInteraction* g_pInstalled = nullptr;
// Turns null by itself when the window is destroyed, so later dialogs open without a parent rather
// than over a dead one.
QPointer<QWidget> g_pWindow;

QString RunFileDialog(const CInteraction::FileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(CInteraction::Window());
    // Qt's own dialog rather than the desktop's, so that it speaks the
    // language the user chose in DELVA rather than the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(request.strFilter);
    dialog.setDefaultSuffix(request.strDefaultSuffix);
    if (!request.strFolder.isEmpty())
        dialog.setDirectory(request.strFolder);
    if (!request.strInitialName.isEmpty())
        dialog.selectFile(request.strInitialName);
    // Through Current, since this function is no member: an installed subclass gets the dialog
    // too. Cancel and an empty selection both give an empty string.
    if (CInteraction::Current().RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void CInteraction::ShowMessage(const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, CInterfaceText::Load(CInterfaceText::kAppNameId), strText,
                    QMessageBox::Ok, Window());
    RunModal(box);
}

void CInteraction::ShowNotice(const QString& strText)
{
    CNoticeDlg dialog(strText, Window());
    RunModal(dialog);
}

QString CInteraction::GetOpenFileName(const FileRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

QString CInteraction::GetSaveFileName(const FileRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

namespace {

CInteraction::FileRequest InLastFolder(CInteraction::FileRequest request)
{
    if (request.strFolder.isEmpty())
        request.strFolder = CWindowSettings::LastFolder(request.strDefaultSuffix);
    return request;
}

QString RememberFolder(const QString& strSuffix, const QString& strChosen)
{
    // Cancel gives an empty path, and the remembered folder then stays as it was.
    if (!strChosen.isEmpty())
        CWindowSettings::SetLastFolder(strSuffix, QFileInfo(strChosen).absolutePath());
    return strChosen;
}

} // namespace

QString CInteraction::ChooseFileToOpen(FileRequest request)
{
    // The name comes from the virtual GetOpenFileName, so the folder is remembered for a
    // subclass's answers too. A choice of /work/keys/a.txt stores /work/keys under the request's
    // suffix.
    return RememberFolder(request.strDefaultSuffix, GetOpenFileName(InLastFolder(request)));
}

QString CInteraction::ChooseFileToSave(FileRequest request)
{
    return RememberFolder(request.strDefaultSuffix, GetSaveFileName(InLastFolder(request)));
}

bool CInteraction::ChooseFont(QFont& font, QColor& colour)
{
    CFontColorDlg dialog(font, Window());
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    font = dialog.SelectedFont();
    colour = dialog.SelectedColour();
    return true;
}

QString CInteraction::GetText(const QString& strCaption, const QString& strPrompt, const QString& strInitial,
                              bool& bAccepted)
{
    QInputDialog dialog;
    dialog.setWindowTitle(strCaption);
    dialog.setLabelText(strPrompt);
    dialog.setTextValue(strInitial);
    bAccepted = CInteraction::Current().RunModal(dialog) == QDialog::Accepted;
    // bAccepted tells an accepted empty line from Cancel, as both return an empty string.
    return bAccepted ? dialog.textValue() : QString();
}

QAction* CInteraction::PopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}

CInteraction::SaveChoice CInteraction::AskToSave(const QString& strQuestion)
{
    const CLanguageState& language = CLanguageState::Current();
    QMessageBox box(QMessageBox::Question, CInterfaceText::Load(CInterfaceText::kAppNameId), strQuestion,
                    QMessageBox::NoButton, Window());
    QPushButton* pSave = box.addButton(language.LoadText(CInterfaceText::Save), QMessageBox::AcceptRole);
    QPushButton* pDiscard =
        box.addButton(language.LoadText(CInterfaceText::Discard), QMessageBox::DestructiveRole);
    QPushButton* pCancel = box.addButton(language.LoadText(CInterfaceText::Cancel), QMessageBox::RejectRole);
    box.setDefaultButton(pSave);
    // Makes Escape and the window's close button count as Cancel, so a dismissed question neither
    // saves nor discards.
    box.setEscapeButton(pCancel);
    RunModal(box);
    if (box.clickedButton() == pSave)
        return SaveChoice::Save;
    if (box.clickedButton() == pDiscard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

bool CInteraction::AskToStop(const QString& strQuestion, const QObject& upload)
{
    const CLanguageState& language = CLanguageState::Current();
    QMessageBox box(QMessageBox::Question, CInterfaceText::Load(CInterfaceText::kAppNameId), strQuestion,
                    QMessageBox::NoButton, Window());
    QPushButton* pStop = box.addButton(language.LoadText(CInterfaceText::StopUpload), QMessageBox::AcceptRole);
    QPushButton* pKeep = box.addButton(language.LoadText(CInterfaceText::KeepUploading), QMessageBox::RejectRole);
    box.setDefaultButton(pKeep);
    box.setEscapeButton(pKeep);
    // Asked while the upload runs and the input gate is shut.
    CInputGate::LetThrough(box);
    // Set when the upload's object dies first. The box is the connection's receiver, so the
    // callback goes with it and cannot touch these locals after the function returns.
    bool bWithdrawn = false;
    QObject::connect(&upload, &QObject::destroyed, &box, [&box, &bWithdrawn] {
        bWithdrawn = true;
        // Ends the nested event loop in RunModal; the flag, not this result, is what makes the
        // answer false.
        box.done(QMessageBox::Cancel);
    });
    RunModal(box);
    return !bWithdrawn && box.clickedButton() == pStop;
}

bool CInteraction::AskToOverwrite(const QString& strQuestion)
{
    const CLanguageState& language = CLanguageState::Current();
    QMessageBox box(QMessageBox::Warning, CInterfaceText::Load(CInterfaceText::kAppNameId), strQuestion,
                    QMessageBox::NoButton, Window());
    QPushButton* pOverwrite =
        box.addButton(language.LoadText(CInterfaceText::Overwrite), QMessageBox::DestructiveRole);
    QPushButton* pCancel = box.addButton(language.LoadText(CInterfaceText::Cancel), QMessageBox::RejectRole);
    // Enter and Escape both land on Cancel, so overwriting takes a deliberate choice of the other
    // button.
    box.setDefaultButton(pCancel);
    box.setEscapeButton(pCancel);
    RunModal(box);
    return box.clickedButton() == pOverwrite;
}

void CInteraction::ShowInformation(const QString& strCaption, const QString& strText)
{
    QMessageBox box(QMessageBox::Information, strCaption, strText, QMessageBox::Ok, Window());
    RunModal(box);
}

bool CInteraction::OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int CInteraction::RunModal(QDialog& dialog)
{
    return dialog.exec();
}

CInteraction& CInteraction::Current()
{
    static CInteraction real;
    return g_pInstalled ? *g_pInstalled : real;
}

void CInteraction::SetWindow(QWidget* pWindow)
{
    g_pWindow = pWindow;
}

QWidget* CInteraction::Window()
{
    // The key dialog, when it is open, is the window the user looks at.
    if (QWidget* pActive = QApplication::activeModalWidget())
        return pActive;
    return g_pWindow;
}

CInteraction* CInteraction::Install(CInteraction* pInteraction)
{
    CInteraction* pPrevious = g_pInstalled;
    g_pInstalled = pInteraction;
    // g_pInstalled is set first because Current reads it: the sink becomes the new object, or the
    // built-in one for nullptr. With A installed, Install(B) returns A, and Install(A) puts it
    // back.
    CMessageSink::Install(&Current());
    return pPrevious;
}
