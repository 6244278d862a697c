#pragma once

#include "KeyExchange.h"

#include <QDialog>

class CSession;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Asks the panel for its model and version or its stored key parameters
// before it shows (off the window's thread, with the session busy), then
// shows the answer as it came.
class CInfoDlg : public QDialog
{
    Q_OBJECT

public:
    CInfoDlg(CSession& session, CKeyExchange::Information what, QWidget* pParent);

    void RunQuery();

    QPushButton* m_btnClose;
    QPlainTextEdit* m_editResult;
    CKeyExchange::Information m_what;
    QString m_strPort;

private:
    void OnInitDialog();
    void ShowOwnText(const QString& strText);

    QLabel* m_staticCaption;
    CSession& m_session;
};
