#include "KeyParamDlg.h"

#include "AnsiLengthValidator.h"
#include "CodePage.h"
#include "DialogUnits.h"
#include "FittedText.h"
#include "Interaction.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "PanelKeys.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "Session.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace {

constexpr int kMaxTextBytes = 16;
constexpr auto kWaitShownEvery = std::chrono::milliseconds(100);
constexpr auto& kBaudRates = CPanelKeys::kBaudRates;

QString Text(int nOffset)
{
    return CLanguageState::Current().LoadText(nOffset);
}

// Position v - 1 for a value within 1..nEntries, else the first entry.
int SelectionFor(qint32 nValue, int nEntries)
{
    return nValue >= 1 && nValue <= nEntries ? nValue - 1 : 0;
}

void FillNumbers(QComboBox& list, int nCount)
{
    for (int n = 1; n <= nCount; ++n)
        list.insertItem(n - 1, QString::number(n));
}

void FillRates(QComboBox& list)
{
    for (int i = 0; i < int(kBaudRates.size()); ++i)
        list.insertItem(i, QLatin1String(kBaudRates[i]));
}

void LimitTo16Bytes(QLineEdit& edit)
{
    edit.setValidator(new CAnsiLengthValidator(kMaxTextBytes, &edit));
}

QByteArray Ansi(const QLineEdit& edit)
{
    return CCodePage::FromUnicode(edit.text());
}

} // namespace

CKeyParamDlg::CKeyParamDlg(CSession& session, QByteArray* pLabel, QByteArray* pCommand, QByteArray* pKeyNo,
                           qint32* pBaudIndex, qint32* pGroup, QByteArray* pCommand2, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_pLabel(pLabel)
    , m_pCommand(pCommand)
    , m_pBaudIndex(pBaudIndex)
    , m_pKeyNo(pKeyNo)
    , m_pGroup(pGroup)
    , m_pCommand2(pCommand2)
    , m_session(session)
    , m_exchange(session)
{
    CreateControls();
    m_waitTimer.setInterval(kWaitShownEvery);
    connect(&m_waitTimer, &QTimer::timeout, this, &CKeyParamDlg::ShowWaiting);
    // While an exchange runs, clicks and keys on the controls are dropped,
    // not kept for later; Cancel and Escape abandon the wait.
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
}

QLabel* CKeyParamDlg::AddStatic(const char* pszId, int nX, int nY, int nWidth, int nHeight,
                                Qt::Alignment alignment)
{
    auto* pStatic = new QLabel(this);
    pStatic->setObjectName(QLatin1String(pszId));
    CDialogUnits(font()).Place(*pStatic, nX, nY, nWidth, nHeight);
    pStatic->setAlignment(alignment | Qt::AlignVCenter);
    return pStatic;
}

QPushButton* CKeyParamDlg::AddButton(const char* pszId, int nX, int nY, int nWidth, int nHeight)
{
    auto* pButton = new QPushButton(QStringLiteral("查询"), this);
    pButton->setObjectName(QLatin1String(pszId));
    pButton->setAutoDefault(false);
    CDialogUnits(font()).Place(*pButton, nX, nY, nWidth, nHeight);
    return pButton;
}

// The controls in the order and at the places of the dialog's template.
void CKeyParamDlg::CreateControls()
{
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(289, 124));
    m_btnCancel = AddButton("2", 100, 106, 30, 14);
    m_staticLabel = AddStatic("1029", 19, 15, 43, 8, Qt::AlignRight);
    m_editLabel = new QLineEdit(this);
    m_editLabel->setObjectName(QStringLiteral("1020"));
    units.Place(*m_editLabel, 64, 12, 59, 12);
    m_staticBaud = AddStatic("1032", 16, 32, 46, 8, Qt::AlignRight);
    m_cbBaud = new QComboBox(this);
    m_cbBaud->setObjectName(QStringLiteral("1021"));
    units.Place(*m_cbBaud, 65, 29, 52, 12);
    m_staticCommand = AddStatic("1031", 124, 14, 66, 8, Qt::AlignRight);
    m_cbGroup = new QComboBox(this);
    m_cbGroup->setObjectName(QStringLiteral("1023"));
    units.Place(*m_cbGroup, 196, 30, 26, 12);
    m_btnSave = AddButton("1024", 33, 106, 31, 14);
    m_btnSend = AddButton("3", 165, 106, 26, 14);
    m_editCommand = new QLineEdit(this);
    m_editCommand->setObjectName(QStringLiteral("1025"));
    units.Place(*m_editCommand, 195, 12, 54, 12);
    m_btnQueryKey = AddButton("4", 229, 106, 34, 14);
    m_editFeedback = new QPlainTextEdit(this);
    m_editFeedback->setObjectName(QStringLiteral("1035"));
    units.Place(*m_editFeedback, 27, 58, 234, 46);
    // Read-only rather than disabled: the outcome stays legible, and the user
    // can scroll and copy it but not type into it.
    m_editFeedback->setReadOnly(true);
    m_staticFeedback = AddStatic("1036", 29, 47, 66, 8, Qt::AlignLeft);
    m_staticGroup = AddStatic("1038", 123, 33, 67, 8, Qt::AlignRight);
    m_editCommand2 = new QLineEdit(this);
    m_editCommand2->setObjectName(QStringLiteral("1040"));
    units.Place(*m_editCommand2, 195, 29, 54, 12);
    m_editCommand2->hide();
    m_btnQuerySecond = AddButton("5", 253, 28, 33, 14);
    m_btnQueryFirst = AddButton("6", 253, 9, 33, 14);

    connect(m_btnCancel, &QPushButton::clicked, this, &CKeyParamDlg::reject);
    connect(m_btnSave, &QPushButton::clicked, this, &CKeyParamDlg::OnSave);
    connect(m_btnSend, &QPushButton::clicked, this, &CKeyParamDlg::OnSend);
    connect(m_btnQueryKey, &QPushButton::clicked, this, &CKeyParamDlg::OnQueryKey);
    connect(m_btnQueryFirst, &QPushButton::clicked, this, &CKeyParamDlg::OnQueryFirst);
    connect(m_btnQuerySecond, &QPushButton::clicked, this, &CKeyParamDlg::OnQuerySecond);
}

void CKeyParamDlg::OpenForKey(QByteArray* pLabel)
{
    m_pLabel = pLabel;
    OnInitDialog();
    CInteraction::Current().RunModal(*this);
}

void CKeyParamDlg::OnInitDialog()
{
    setWindowTitle(Text(CInterfaceText::KeyDialogCaption));
    LimitTo16Bytes(*m_editLabel);
    SetTexts();
    LimitCommand(*m_editCommand);
    m_editCommand->setText(CCodePage::ToUnicode(*m_pCommand));
    m_editLabel->setText(CCodePage::ToUnicode(*m_pLabel));

    const QByteArray& strKeyNo = *m_pKeyNo;
    if (CPanelKeys::SetsAllAreasRate(strKeyNo))
        LayOutAllBaudKey();
    else if (IsTwoCommandLayout())
        LayOutTwoCommandKey();
    else if (CPanelKeys::SetsOneAreaRate(strKeyNo))
        LayOutAreaBaudKey();
    else if (CPanelKeys::IsCentre(strKeyNo))
        LayOutCentreKey();
    else
        LayOutOrdinaryKey();
}

void CKeyParamDlg::SetTexts()
{
    CFittedText::SetText(*m_staticLabel, Text(CInterfaceText::ButtonLabel));
    CFittedText::SetText(*m_staticCommand, Text(CInterfaceText::ControlCommand));
    CFittedText::SetText(*m_staticBaud, Text(CInterfaceText::BaudRate));
    m_btnSave->setText(Text(CInterfaceText::Save));
    m_btnCancel->setText(Text(CInterfaceText::Cancel));
    m_btnSend->setText(Text(CInterfaceText::Send));
    CFittedText::SetText(*m_staticGroup, Text(CInterfaceText::Group));
    CFittedText::SetText(*m_staticFeedback, Text(CInterfaceText::FeedbackMessage));
    m_btnQueryKey->setText(Text(CInterfaceText::Inquire));
}

void CKeyParamDlg::LayOutAllBaudKey()
{
    PlaceWideLabelEdit();
    m_editLabel->setEnabled(false);
    m_cbGroup->hide();
    m_cbBaud->show();
    FillRates(*m_cbBaud);
    m_cbBaud->setCurrentIndex(SelectionFor(*m_pBaudIndex, int(kBaudRates.size())));
    for (QWidget* pHidden : std::initializer_list<QWidget*>{m_staticCommand, m_staticGroup, m_editCommand,
                                                             m_btnQueryFirst, m_btnQuerySecond})
        pHidden->hide();
}

// The baud-rate keys' fixed labels are longer than others: the edit keeps
// the row of its caption, as in every layout, and takes the width the
// hidden command field leaves, clear of the rate list below.
void CKeyParamDlg::PlaceWideLabelEdit()
{
    CDialogUnits(font()).Place(*m_editLabel, 64, 12, 120, 12);
}

void CKeyParamDlg::LayOutTwoCommandKey()
{
    m_cbBaud->show();
    m_cbGroup->hide();
    CFittedText::SetText(*m_staticCommand, Text(CInterfaceText::FirstCommandCaption));
    CFittedText::SetText(*m_staticGroup, Text(CInterfaceText::SecondCommandCaption));
    LimitCommand(*m_editCommand2);
    m_editCommand2->setText(CCodePage::ToUnicode(*m_pCommand2));
    m_editCommand2->show();
    FillRates(*m_cbBaud);
    m_cbBaud->setCurrentIndex(CPanelKeys::kLineRatePosition);
    m_cbBaud->setEnabled(false);
    m_editLabel->setEnabled(false);
    m_btnQueryFirst->setText(Text(CInterfaceText::Inquire));
    m_btnQuerySecond->setText(Text(CInterfaceText::Inquire));
    m_btnQueryKey->hide();
}

void CKeyParamDlg::LayOutAreaBaudKey()
{
    PlaceWideLabelEdit();
    m_editLabel->setEnabled(false);
    FillNumbers(*m_cbGroup, CPanelKeys::kAreaCount);
    m_cbGroup->setCurrentIndex(SelectionFor(*m_pGroup, CPanelKeys::kAreaCount));
    m_cbGroup->show();
    FillRates(*m_cbBaud);
    m_cbBaud->setCurrentIndex(SelectionFor(*m_pBaudIndex, int(kBaudRates.size())));
    m_cbBaud->show();
    for (QWidget* pHidden :
         std::initializer_list<QWidget*>{m_btnQueryFirst, m_btnQuerySecond, m_staticCommand, m_editCommand})
        pHidden->hide();
}

void CKeyParamDlg::LayOutCentreKey()
{
    m_cbGroup->hide();
    m_staticGroup->hide();
    ShowFixedRateOneCommand();
}

void CKeyParamDlg::LayOutOrdinaryKey()
{
    FillNumbers(*m_cbGroup, CPanelKeys::kGroupCount);
    m_cbGroup->setCurrentIndex(SelectionFor(*m_pGroup, CPanelKeys::kGroupCount));
    m_cbGroup->show();
    ShowFixedRateOneCommand();
}

// Keys that send at the line's own rate, with one command and one Query.
void CKeyParamDlg::ShowFixedRateOneCommand()
{
    m_cbBaud->insertItem(0, QLatin1String(kBaudRates[CPanelKeys::kLineRatePosition]));
    m_cbBaud->setCurrentIndex(0);
    m_cbBaud->show();
    m_cbBaud->setEnabled(false);
    m_btnQueryFirst->hide();
    m_btnQuerySecond->hide();
}

bool CKeyParamDlg::IsTwoCommandLayout() const
{
    return CPanelKeys::IsStoredUnderTwoNumbers(*m_pKeyNo);
}

// At most 16 bytes and no ";"; a refused ";" is explained in the feedback
// area, since nothing else shows why the key press did nothing.
void CKeyParamDlg::LimitCommand(QLineEdit& edit)
{
    auto* pValidator = new CAnsiLengthValidator(kMaxTextBytes, &edit, CAnsiLengthValidator::Text::Command);
    connect(pValidator, &CAnsiLengthValidator::LineEndRefused, this,
            [this] { ShowFeedback(Text(CInterfaceText::CommandLineEndRefused)); });
    edit.setValidator(pValidator);
}

void CKeyParamDlg::OnSave()
{
    if (m_session.IsBusy())
        return;
    m_editCommand->setSelection(0, kMaxTextBytes);
    StoreEdits();
    *m_pGroup = IsTwoCommandLayout() ? CPanelKeys::kTwoCommandGroup : m_cbGroup->currentIndex() + 1;
    ShowFeedback(Text(CInterfaceText::SaveSuccessed));
}

void CKeyParamDlg::accept()
{
    if (!m_session.IsBusy())
        QDialog::accept();
}

void CKeyParamDlg::reject()
{
    if (m_exchange.IsRunning())
        m_exchange.Abandon();
    else if (!m_session.IsBusy())
        QDialog::reject();
}

// What every exchange does first; false when it must not go on.
bool CKeyParamDlg::BeginExchange()
{
    if (m_session.IsBusy())
        return false;
    if (m_session.m_strPort.isEmpty()) {
        CInteraction::Current().ShowMessage(Text(CInterfaceText::ChoosePort));
        return false;
    }
    return true;
}

void CKeyParamDlg::StoreEdits()
{
    *m_pLabel = Ansi(*m_editLabel);
    *m_pCommand = Ansi(*m_editCommand);
    *m_pCommand2 = Ansi(*m_editCommand2);
    *m_pBaudIndex = m_cbBaud->currentIndex() + 1;
}

void CKeyParamDlg::OnSend()
{
    if (!BeginExchange())
        return;
    const CKeyRecord edited{*m_pLabel, *m_pBaudIndex, Ansi(*m_editCommand), *m_pKeyNo, *m_pGroup,
                            Ansi(*m_editCommand2)};
    if (CKeyExchange::SplitsLine(edited)) {
        ShowFeedback(CKeyExchange::LineEndRefusal(*m_pKeyNo));
        return;
    }
    StoreEdits();
    // Keys without a group list store group 0; the two-command keys keep
    // theirs.
    if (!CPanelKeys::HasTwoCommands(*m_pKeyNo))
        *m_pGroup = m_cbGroup->count() > 0 ? m_cbGroup->currentIndex() + 1 : 0;
    const CKeyRecord key{*m_pLabel, *m_pBaudIndex, *m_pCommand, *m_pKeyNo, *m_pGroup, *m_pCommand2};
    const QString strPort = m_session.m_strPort;
    CKeySendResult result{std::nullopt, key, {}};
    RunExchange([&](CSerialPort& port) { result = CKeyExchange::Send(port, strPort, key); });
    *m_pCommand = result.m_key.m_strCommand;
    if (result.m_outcome == CInterfaceText::OpenComFailed)
        ShowFeedback(CPortFailureText::Message(result.m_portError));
    else if (result.m_outcome)
        ShowFeedback(Text(*result.m_outcome));
}

void CKeyParamDlg::OnQueryKey()
{
    RunQuery(CKeyExchange::QueryButton::Key);
}

void CKeyParamDlg::OnQueryFirst()
{
    RunQuery(CKeyExchange::QueryButton::First);
}

void CKeyParamDlg::OnQuerySecond()
{
    RunQuery(CKeyExchange::QueryButton::Second);
}

void CKeyParamDlg::RunQuery(CKeyExchange::QueryButton button)
{
    if (!BeginExchange())
        return;
    const QString strPort = m_session.m_strPort;
    const QByteArray strKeyNo = *m_pKeyNo;
    CKeyQueryResult result;
    RunExchange([&](CSerialPort& port) { result = CKeyExchange::Query(port, strPort, strKeyNo, button); });
    switch (result.m_outcome) {
    case CKeyQueryResult::Outcome::PortNotOpened:
        CInteraction::Current().ShowMessage(CPortFailureText::Message(result.m_portError));
        break;
    case CKeyQueryResult::Outcome::Failed:
        ShowFeedback(Text(CInterfaceText::InquireFailed) + QLatin1Char('\n'));
        break;
    case CKeyQueryResult::Outcome::Answered:
        ShowFeedback(CCodePage::ToUnicode(result.m_strReply));
        break;
    }
}

void CKeyParamDlg::ShowFeedback(const QString& strText)
{
    m_editFeedback->setPlainText(strText);
}

void CKeyParamDlg::RunExchange(const CExchangeThread::Exchange& exchange)
{
    // A Send whose line could not be written leaves the feedback as it was.
    const QString strBefore = m_editFeedback->toPlainText();
    m_waited.start();
    ShowWaiting();
    m_waitTimer.start();
    m_exchange.Run(exchange);
    m_waitTimer.stop();
    ShowFeedback(strBefore);
}

void CKeyParamDlg::ShowWaiting()
{
    const double dSeconds = double(m_waited.elapsed()) / 1000.0;
    ShowFeedback(Text(CInterfaceText::WaitingForPanel).arg(dSeconds, 0, 'f', 1));
}

bool CKeyParamDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (!m_exchange.IsRunning() || pWatched == m_btnCancel)
        return QDialog::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return static_cast<QKeyEvent*>(pEvent)->key() != Qt::Key_Escape;
    default:
        return QDialog::eventFilter(pWatched, pEvent);
    }
}
