#pragma once

#include "PanelUpload.h"
#include "UploadPlan.h"
#include "WaitCounter.h"

#include <QDialog>

class CExchangeController;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// Shows an upload's progress over the window: "line n of 25", the line
// being sent, how long the panel has been waited for on it, and a bar that
// advances with each acknowledged line. Cancel abandons the wait for a
// reply and stops the upload before its next line. Enter does nothing here.
class CUploadProgressDlg : public QDialog
{
    Q_OBJECT

public:
    CUploadProgressDlg(const CUploadPlan::Steps& steps, CExchangeController& exchanges, QWidget* pParent);

    // Called on the window's thread as each line is done.
    void OnLineDone(const CUploadLineResult& line);
    // Cancel and closing the dialog both stop the upload.
    void reject() override;
    bool IsCancelled() const { return m_bCancelled; }
    // The "verify after upload" check box, remembered between runs.
    bool VerifiesAfter() const;
    void showEvent(QShowEvent* pEvent) override;

    QLabel* m_staticLineOf;
    QLabel* m_staticLine;
    QLabel* m_staticWait;
    QProgressBar* m_progress;
    QPushButton* m_btnCancel;
    QCheckBox* m_checkVerify;

private:
    void ShowLine(int nLine);

    CUploadPlan::Steps m_steps;
    CExchangeController& m_exchanges;
    CWaitCounter m_wait;
    bool m_bCancelled = false;
};
