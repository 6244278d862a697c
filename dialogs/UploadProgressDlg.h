#pragma once

#include "PanelUpload.h"
#include "WaitCounter.h"

#include <QDialog>

class CUploadFlow;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// Shows a CUploadFlow's progress over the window: "line n of 25", the line
// being sent, how long the panel has been waited for on it, and a bar that
// advances with each acknowledged line. Cancel stops the flow: it ends the
// wait for a reply and stops before the next line. Enter does nothing here.
class CUploadProgressDlg : public QDialog
{
    Q_OBJECT

public:
    // The flow's plan, which it has started.
    CUploadProgressDlg(CUploadFlow& flow, QWidget* pParent);

    void OnLineDone(const CUploadLineResult& line);
    // Cancel and closing the dialog both stop the upload.
    void reject() override;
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

    CUploadFlow& m_flow;
    CWaitCounter m_wait;
};
