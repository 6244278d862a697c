#include "InfoDlg.h"

#include "CodePage.h"
#include "DialogUnits.h"
#include "ExchangeThread.h"
#include "FittedText.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "Session.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QString Text(int nOffset)
{
    return CLanguageState::Current().LoadText(nOffset);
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
{
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(232, 127));
    m_btnClose->setObjectName(QStringLiteral("1"));
    units.Place(*m_btnClose, 161, 97, 50, 14);
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    m_editResult->setObjectName(QStringLiteral("1026"));
    units.Place(*m_editResult, 16, 33, 201, 59);
    m_editResult->setReadOnly(true);
    m_editResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_staticCaption->setObjectName(QStringLiteral("1030"));
    units.Place(*m_staticCaption, 14, 17, 107, 8);
    OnInitDialog();
}

void CInfoDlg::OnInitDialog()
{
    setWindowTitle(Text(CInterfaceText::InfoDialogCaption));
    CFittedText::SetText(*m_staticCaption, Text(CInterfaceText::FeedbackCaption));
    m_btnClose->setText(Text(CInterfaceText::Close));
    RunQuery();
}

void CInfoDlg::RunQuery()
{
    CKeyQueryResult result;
    CExchangeThread(m_session).Run([&, strPort = m_strPort, what = m_what](CSerialPort& port) {
        result = CKeyExchange::QueryInformation(port, strPort, what);
    });
    switch (result.m_outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        m_editResult->setPlainText(CPortFailureText::Message(result.m_portError));
        break;
    case CKeyQueryResult::Outcome::Failed:
        m_editResult->setPlainText(Text(CInterfaceText::InquireFailed));
        break;
    case CKeyQueryResult::Outcome::Answered:
        m_editResult->setPlainText(CCodePage::ToUnicode(result.m_strReply));
        break;
    }
}
