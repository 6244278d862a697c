#pragma once

#include "PanelUpload.h"
#include "UploadPlan.h"

#include <QDialog>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

// Shows an upload's progress over the window: "line n of 25", the line
// being sent, and a bar that advances with each acknowledged line. Cancel
// asks the upload to stop before its next line.
class CUploadProgressDlg : public QDialog
{
    Q_OBJECT

public:
    CUploadProgressDlg(const CUploadPlan::Steps& steps, QWidget* pParent);

    // Called on the window's thread as each line is done.
    void OnLineDone(const CUploadLineResult& line);
    // Cancel and closing the dialog both ask the upload to stop.
    void reject() override;
    bool IsCancelled() const { return m_bCancelled; }
    // Read by the upload on its worker thread.
    const std::atomic_bool& CancelFlag() const { return m_bCancelled; }

    QLabel* m_staticLineOf;
    QLabel* m_staticLine;
    QProgressBar* m_progress;
    QPushButton* m_btnCancel;

private:
    void ShowLine(int nLine);

    CUploadPlan::Steps m_steps;
    std::atomic_bool m_bCancelled = false;
};
