#pragma once

#include "SiteDraft.h"

#include <QDialog>

class CLanguageState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A panel's name, port and project in one dialog, for Add Panel... and
// Edit Panel.... OK takes the panel only when the site would take it: a
// refusal is shown in the dialog, which stays open with what the user typed.
// A project file dropped on it becomes the panel's project.
class CSitePanelDlg : public QDialog
{
    Q_OBJECT

public:
    // nRow: the panel edited, or -1 for a new one.
    CSitePanelDlg(const CLanguageState& language, const CSiteDraft& draft, int nRow, QWidget* pParent = nullptr);

    // The panel taken by OK.
    const CSitePanel& Panel() const { return m_panel; }

    QLineEdit* m_editName;
    QComboBox* m_cbPort;
    QLineEdit* m_editProject;
    QPushButton* m_btnBrowse;
    // Why the last OK was refused; empty and hidden until one is.
    QLabel* m_staticRefusal;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    // A project file dropped anywhere on the dialog fills the project field.
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void OnBrowse();
    void OnOk();
    // The reason a panel made of the fields may not be taken; nothing when
    // it may, with panel then made.
    std::optional<QString> Refusal(CSitePanel& panel) const;
    void ShowRefusal(const QString& strRefusal);

    const CLanguageState& m_language;
    const CSiteDraft& m_draft;
    const int m_nRow;
    // The fields' width, which the hint and a refusal wrap within.
    const int m_nFieldWidth;
    CSitePanel m_panel;
};
