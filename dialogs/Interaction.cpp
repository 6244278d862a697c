#include "Interaction.h"

#include "FontColorDlg.h"
#include "InterfaceText.h"
#include "NoticeDlg.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace {

CInteraction* g_pInstalled = nullptr;

QString RunFileDialog(const CInteraction::FileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog;
    // Qt's own dialog rather than the desktop's, so that it speaks the
    // language the user chose in DELVA rather than the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(request.strFilter);
    dialog.setDefaultSuffix(request.strDefaultSuffix);
    if (!request.strInitialName.isEmpty())
        dialog.selectFile(request.strInitialName);
    if (CInteraction::Current().RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void CInteraction::ShowMessage(const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, CInterfaceText::Load(CInterfaceText::kAppNameId), strText,
                    QMessageBox::Ok);
    RunModal(box);
}

void CInteraction::ShowNotice(const QString& strText)
{
    CNoticeDlg dialog(strText, nullptr);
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

bool CInteraction::ChooseFont(QFont& font, QColor& colour)
{
    CFontColorDlg dialog(font);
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
    return bAccepted ? dialog.textValue() : QString();
}

QAction* CInteraction::PopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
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

CInteraction* CInteraction::Install(CInteraction* pInteraction)
{
    CInteraction* pPrevious = g_pInstalled;
    g_pInstalled = pInteraction;
    CMessageSink::Install(&Current());
    return pPrevious;
}
