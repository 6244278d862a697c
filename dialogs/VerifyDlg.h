#pragma once

#include "PanelVerify.h"
#include "VerifyFlow.h"
#include "WaitCounter.h"

#include <QDialog>

#include <memory>

class CSession;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Reads the panel's 23 stored commands back, filling a row as each answer
// comes, off the window's thread through a CVerifyFlow. Verifying,
// it sets each against the project in the window, marks the rows that
// differ and can take the panel's command into the project for a chosen
// row (an edit like any other). Reading, it only shows them; the caller
// takes the result once the dialog closes. While it runs, the button reads
// Cancel and ends the wait at once.
class CVerifyDlg : public QDialog
{
    Q_OBJECT

public:
    using Mode = CVerifyFlow::Mode;

    // A run still going when the dialog goes is abandoned; its outcome is
    // not shown.
    CVerifyDlg(CSession& session, Mode mode, QWidget* pParent);

    bool IsRunning() const { return m_flow.IsRunning(); }
    // The rows once the run has ended; nothing before, or when the port did
    // not open.
    const std::optional<CVerifyResult>& Result() const { return m_result; }
    // The chosen row's command from the panel into the project.
    void TakePanelCommand();

    void accept() override;
    void reject() override;

    QTableWidget* m_table;
    QPushButton* m_btnTake;
    QPushButton* m_btnClose;
    QLabel* m_staticSummary;
    QProgressBar* m_progress;

private:
    void Start();
    void ShowRow(const CVerifyRow& row);
    void Finish(const CVerifyOutcome& outcome);
    void UpdateTakeButton();

    CSession& m_session;
    Mode m_mode;
    CVerifyFlow m_flow;
    std::optional<CVerifyResult> m_result;
    // The wait for the command being asked, counted as the key dialog does.
    CWaitCounter m_wait;
};
