#pragma once

#include "ExchangeThread.h"
#include "KeyExchange.h"
#include "KeyRecord.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class CSession;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Edits a copy of one key's record: label, command texts, rate and group,
// laid out for the kind of key; Send and the Queries talk to the panel.
// Save and Send store the edits into the copy, which the key takes back
// when the dialog closes, however it was closed.
class CKeyParamDlg : public QDialog
{
    Q_OBJECT

public:
    // The session gives the port and the busy flag.
    CKeyParamDlg(CSession& session, const CKeyRecord& record, QWidget* pParent);

    // Runs the dialog modally.
    void OpenForKey();
    // The record with what Save and Send stored.
    const CKeyRecord& Record() const { return m_record; }

    void OnSave();
    void OnSend();
    void OnQueryKey();
    void OnQueryFirst();
    void OnQuerySecond();
    void accept() override;
    // While Send or a Query waits for the panel, abandons the wait instead.
    void reject() override;
    bool IsExchanging() const { return m_exchange.IsRunning(); }

    QPushButton* m_btnQueryKey;
    QPushButton* m_btnQuerySecond;
    QPushButton* m_btnQueryFirst;
    QLineEdit* m_editCommand2;
    QComboBox* m_cbGroup;
    QPlainTextEdit* m_editFeedback;
    QLineEdit* m_editCommand;
    QLineEdit* m_editLabel;
    QComboBox* m_cbBaud;

private:
    void CreateControls();
    QLabel* AddStatic(const char* pszId, int nX, int nY, int nWidth, int nHeight, Qt::Alignment alignment);
    QPushButton* AddButton(const char* pszId, int nX, int nY, int nWidth, int nHeight);
    void OnInitDialog();
    void SetTexts();
    void SetTabOrder();
    void LayOutAllBaudKey();
    void PlaceWideLabelEdit();
    void LayOutTwoCommandKey();
    void LayOutAreaBaudKey();
    void LayOutCentreKey();
    void LayOutOrdinaryKey();
    void ShowFixedRateOneCommand();
    void LimitCommand(QLineEdit& edit);
    bool BeginExchange();
    void StoreEdits();
    void RunQuery(CKeyExchange::QueryButton button);
    void ShowFeedback(const QString& strText);
    // Runs exchange off the window's thread, showing how long the dialog has
    // been waiting for the panel meanwhile.
    void RunExchange(const CExchangeThread::Exchange& exchange);
    void ShowWaiting();
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    bool IsTwoCommandLayout() const;

    CSession& m_session;
    CKeyRecord m_record;
    CExchangeThread m_exchange;
    QElapsedTimer m_waited;
    QTimer m_waitTimer;
    QLabel* m_staticLabel;
    QLabel* m_staticBaud;
    QLabel* m_staticCommand;
    QLabel* m_staticGroup;
    QLabel* m_staticFeedback;
    QPushButton* m_btnSave;
    QPushButton* m_btnSend;
    QPushButton* m_btnCancel;
};
