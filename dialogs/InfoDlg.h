#pragma once

#include "KeyExchange.h"
#include "WaitCounter.h"

#include <QDialog>

class CSession;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Asks the panel for its model and version or its stored key parameters
// and shows the answer as it came. The dialog shows at once: while the
// query runs off the window's thread it counts the wait, and its button
// reads Cancel and abandons the wait.
class CInfoDlg : public QDialog
{
    Q_OBJECT

public:
    CInfoDlg(CSession& session, CKeyExchange::Information what, QWidget* pParent);
    // A query still running is abandoned; its outcome is not shown.
    ~CInfoDlg() override;

    // Starts the query; the answer replaces the count when it ends.
    void RunQuery();
    bool IsQuerying() const { return m_bQuerying; }
    // While the query runs, both abandon its wait instead of closing.
    void accept() override;
    void reject() override;

    QPushButton* m_btnClose;
    QPlainTextEdit* m_editResult;
    CKeyExchange::Information m_what;
    QString m_strPort;

private:
    void OnInitDialog();
    void ShowOutcome(const CKeyQueryResult& result);
    void ShowOwnText(const QString& strText);

    QLabel* m_staticCaption;
    CSession& m_session;
    CWaitCounter m_wait;
    bool m_bQuerying = false;
};
