#pragma once

#include "KeyExchange.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Asks the panel for its model and version or its stored key parameters
// before it shows, then shows the answer as it came.
class CInfoDlg : public QDialog
{
    Q_OBJECT

public:
    CInfoDlg(const QString& strPort, CKeyExchange::Information what, QWidget* pParent);

    void RunQuery();

    QPushButton* m_btnClose;
    QPlainTextEdit* m_editResult;
    CKeyExchange::Information m_what;
    QString m_strPort;

private:
    void OnInitDialog();

    QLabel* m_staticCaption;
};
