/*
 * Runs one query to the panel from a dialog that opens at once. The constructor places the
 * controls and starts the query; the query fills a shared result off the window's thread, and the
 * done callback stops the count, renames the button and shows the answer or the failure in the
 * same text field. m_bQuerying separates the two states: while it is set, closing and destruction
 * abandon the exchange, and once it clears the button closes the dialog.
 */
#include "InfoDlg.h"

#include "CodePage.h"
#include "DialogUnits.h"
#include "FieldLabel.h"
#include "FittedText.h"
#include "InputGate.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "Session.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {
QString Text(const CInterfaceText::TextId& text)
{
    return CLanguageState::Current().LoadText(text);
}
} // namespace

CInfoDlg::CInfoDlg(CSession& session, CKeyExchange::Information what, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_btnClose(new QPushButton(this))
    , m_editResult(new QPlainTextEdit(this))
    , m_what(what)
    , m_strPort(session.m_strPort)
    , m_staticCaption(new QLabel(this))
    , m_session(session)
    , m_wait([this](const QString& strText) { m_editResult->setPlainText(strText); })
{
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(232, 127));
    m_btnClose->setObjectName(QStringLiteral("1"));
    units.Place(*m_btnClose, 161, 97, 50, 14);
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The gate drops clicks while an exchange runs, and this button is the one that abandons it.
    CInputGate::LetThrough(*m_btnClose);
    m_editResult->setObjectName(QStringLiteral("1026"));
    units.Place(*m_editResult, 16, 33, 201, 59);
    m_editResult->setReadOnly(true);
    m_editResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_staticCaption->setObjectName(QStringLiteral("1030"));
    units.Place(*m_staticCaption, 14, 17, 107, 8);
    OnInitDialog();
}

CInfoDlg::~CInfoDlg()
{
    if (m_bQuerying)
        m_session.m_exchanges.Abandon();
}

void CInfoDlg::OnInitDialog()
{
    setWindowTitle(Text(CInterfaceText::InfoDialogCaption));
    CFittedText::SetText(*m_staticCaption, Text(CInterfaceText::FeedbackCaption));
    // A reader names the answer by the caption above it.
    CFieldLabel::Label(*m_staticCaption, *m_editResult);
    m_btnClose->setText(Text(CInterfaceText::Close));
    RunQuery();
}

void CInfoDlg::RunQuery()
{
    // Both callbacks hold the result, so it outlives the dialog if the query does. The query takes
    // copies of the port name and the question and does not reach into the dialog.
    auto pResult = std::make_shared<CKeyQueryResult>();
    const auto query = [pResult, strPort = m_strPort, what = m_what](CSerialPort& port) {
        *pResult = CKeyExchange::QueryInformation(port, strPort, what);
    };
    const auto done = [this, pResult] {
        m_bQuerying = false;
        // Stopped before the outcome is shown: the counter writes into the same field and could
        // overwrite the answer.
        m_wait.Stop();
        m_btnClose->setText(Text(CInterfaceText::Close));
        ShowOutcome(*pResult);
    };
    if (!m_session.m_exchanges.Start(this, query, done))
        return;
    // Set once Start has accepted the query, so done must come later than this line; run inside
    // Start, it would clear the flag too early and leave the dialog waiting.
    m_bQuerying = true;
    m_btnClose->setText(Text(CInterfaceText::Cancel));
    m_wait.Start();
}

void CInfoDlg::ShowOutcome(const CKeyQueryResult& result)
{
    switch (result.m_outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        ShowOwnText(CPortFailureText::Message(result.m_portError));
        break;
    case CKeyQueryResult::Outcome::Failed:
        // A line that failed (a device server that closed the connection,
        // even mid-reply) says so under the usual text.
        ShowOwnText(result.m_portError.IsError()
                        ? Text(CInterfaceText::InquireFailed) + QLatin1Char('\n')
                            + CPortFailureText::Reason(result.m_portError)
                        : Text(CInterfaceText::InquireFailed));
        break;
    // An answer returns before the verdict: only failures are noted in the session.
    case CKeyQueryResult::Outcome::Answered:
        m_editResult->setPlainText(CCodePage::ToUnicode(result.m_strReply));
        return;
    }
    m_session.NoteVerdict(m_editResult->toPlainText(), true);
}

void CInfoDlg::accept()
{
    // The first press only abandons the wait; done then clears the flag, and the next press
    // closes.
    if (m_bQuerying)
        m_session.m_exchanges.Abandon();
    else
        QDialog::accept();
}

void CInfoDlg::reject()
{
    if (m_bQuerying)
        m_session.m_exchanges.Abandon();
    else
        QDialog::reject();
}

// The panel's answer keeps its lines as they came, scrolling sideways; the
// program's own texts, a port's failure reason among them, wrap to the
// width of the field so that all of them is in sight.
void CInfoDlg::ShowOwnText(const QString& strText)
{
    m_editResult->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editResult->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_editResult->setPlainText(strText);
}
