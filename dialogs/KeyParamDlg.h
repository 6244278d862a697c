#pragma once

#include "ExchangeController.h"
#include "KeyExchange.h"
#include "WaitCounter.h"
#include "KeyRecord.h"

#include <QByteArray>
#include <QDialog>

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
    // The session gives the port and runs the exchanges.
    CKeyParamDlg(CSession& session, const CKeyRecord& record, QWidget* pParent);
    // An exchange still running is abandoned; its outcome is not shown.
    ~CKeyParamDlg() override;

    // Runs the dialog modally.
    void OpenForKey();
    // The record with what Save and Send stored.
    const CKeyRecord& Record() const { return m_record; }

    void OnSave();
    void OnSend();
    void OnQueryKey();
    void OnQueryFirst();
    void OnQuerySecond();
    // Refused while Send or a Query talks to the panel.
    void accept() override;
    // While Send or a Query waits for the panel, abandons the wait instead.
    void reject() override;
    bool IsExchanging() const { return m_bExchanging; }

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
    // Each field is named by the label beside it, as the layout words it,
    // and a label's mnemonic, when it has one, leads to its field.
    void NameFields();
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
    void ShowQueryOutcome(const CKeyQueryResult& result);
    void ShowFeedback(const QString& strText);
    // Starts work off the window's thread and returns; the feedback area
    // counts the wait until the exchange ends, when it gets back its earlier
    // text and fnDone shows the outcome.
    void RunExchange(CExchangeController::Work work, const std::function<void()>& fnDone);
    bool IsTwoCommandLayout() const;

    CSession& m_session;
    CKeyRecord m_record;
    bool m_bExchanging = false;
    CWaitCounter m_wait;
    QLabel* m_staticLabel;
    QLabel* m_staticBaud;
    QLabel* m_staticCommand;
    QLabel* m_staticGroup;
    QLabel* m_staticFeedback;
    QPushButton* m_btnSave;
    QPushButton* m_btnSend;
    QPushButton* m_btnCancel;
};
