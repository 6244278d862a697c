#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Asks the panel for its model and version (mode 1) or its stored key
// parameters (mode 2) before it shows, then shows the answer as it came.
class CInfoDlg : public QDialog
{
    Q_OBJECT

public:
    enum QueryMode { VersionQuery = 1, KeyParametersQuery = 2 };

    CInfoDlg(const QString& strPort, int nQueryMode, QWidget* pParent);

    void RunQuery();

    QPushButton* m_btnClose;
    QPlainTextEdit* m_editResult;
    int m_nQueryMode;
    QString m_strPort;

private:
    void OnInitDialog();

    QLabel* m_staticCaption;
};
