/*
 * Edits the parameters of one key in a dialog and sends them to the panel or queries it.
 * OpenForKey fills the controls, picks one of five layouts from the key number and runs the dialog
 * modally. Edits stay in the controls until OnSave or OnSend copies them into m_record, the
 * dialog's own copy of the record. Send and the three queries share RunExchange, which counts the
 * wait in the feedback field and then shows the result; m_bExchanging marks that time, when Cancel
 * abandons the exchange instead of closing.
 */
#include "KeyParamDlg.h"

#include "AnsiLengthValidator.h"
#include "CodePage.h"
#include "DialogUnits.h"
#include "FieldLabel.h"
#include "FittedText.h"
#include "InputGate.h"
#include "Interaction.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "PanelKeys.h"
#include "PortFailureText.h"
#include "SerialPort.h"
#include "Session.h"
#include "ShownChildrenAccessible.h"
#include "UploadLineText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// A limit in bytes, not characters: a text with two-byte characters reaches it in fewer than 16
// characters.
constexpr int kMaxTextBytes = 16;
constexpr auto& kBaudRates = CPanelKeys::kBaudRates;

QString Text(const CInterfaceText::TextId& text)
{
    return CLanguageState::Current().LoadText(text);
}

// The record counts choices from 1 and a list counts rows from 0: a shown choice of 3 selects row
// 2. StoreEdits adds the 1 back.
int SelectionFor(qint32 nValue, int nEntries)
{
    return CPanelKeys::ShownChoice(nValue, nEntries) - 1;
}

void FillNumbers(QComboBox& list, int nCount)
{
    // A count of 3 gives rows 0 to 2 reading 1 to 3, so a row plus 1 is the number stored.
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

CKeyParamDlg::CKeyParamDlg(CSession& session, const CKeyRecord& record, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_record(record)
    , m_wait([this](const QString& strText) { ShowFeedback(strText); })
{
    CShownChildrenAccessible::Install();
    CreateControls();
    // Cancel (and Escape) abandon the wait while an exchange runs.
    CInputGate::LetThrough(*m_btnCancel);
}

CKeyParamDlg::~CKeyParamDlg()
{
    if (m_bExchanging)
        m_session.m_exchanges.Abandon();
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
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then press one of them.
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
    m_editFeedback->setTabChangesFocus(true);
    m_staticFeedback = AddStatic("1036", 29, 47, 66, 8, Qt::AlignLeft);
    m_staticGroup = AddStatic("1038", 123, 33, 67, 8, Qt::AlignRight);
    m_editCommand2 = new QLineEdit(this);
    m_editCommand2->setObjectName(QStringLiteral("1040"));
    units.Place(*m_editCommand2, 195, 29, 54, 12);
    // Shares its place with the group list, 195 against 196 units across and 29 against 30 down,
    // so a layout shows at most one of the two.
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

void CKeyParamDlg::OpenForKey()
{
    // Once per dialog: the layouts add rows to the lists without clearing them, so a second call
    // would double the entries.
    OnInitDialog();
    CInteraction::Current().RunModal(*this);
}

void CKeyParamDlg::OnInitDialog()
{
    setWindowTitle(Text(CInterfaceText::KeyDialogCaption));
    LimitTo16Bytes(*m_editLabel);
    // General captions first, because the two-command layout then replaces two of them.
    SetTexts();
    LimitCommand(*m_editCommand);
    m_editCommand->setText(CCodePage::ToUnicode(m_record.m_strCommand));
    m_editLabel->setText(CCodePage::ToUnicode(m_record.m_strLabel));

    switch (CPanelKeys::DialogKind(m_record.m_strKeyNo)) {
    case CPanelKeys::Kind::AllAreasRate: LayOutAllBaudKey(); break;
    case CPanelKeys::Kind::TwoCommand: LayOutTwoCommandKey(); break;
    case CPanelKeys::Kind::OneAreaRate: LayOutAreaBaudKey(); break;
    case CPanelKeys::Kind::Centre: LayOutCentreKey(); break;
    case CPanelKeys::Kind::Ordinary: LayOutOrdinaryKey(); break;
    }
    // After the layout, since the names are read from the captions it has settled. The tab order
    // comes last because the focus goes to the first control the layout left shown and enabled.
    NameFields();
    SetTabOrder();
}

void CKeyParamDlg::NameFields()
{
    CFieldLabel::Label(*m_staticLabel, *m_editLabel);
    CFieldLabel::Label(*m_staticBaud, *m_cbBaud);
    CFieldLabel::Label(*m_staticCommand, *m_editCommand);
    CFieldLabel::Label(*m_staticFeedback, *m_editFeedback);
    // The second row's label names the second command or the group (the
    // area, for the one-area rate key), whichever this layout shows.
    CFieldLabel::Label(*m_staticGroup, IsTwoCommandLayout() ? static_cast<QWidget&>(*m_editCommand2)
                                                            : static_cast<QWidget&>(*m_cbGroup));
    const QString strInquire = Text(CInterfaceText::Inquire);
    m_btnQueryFirst->setAccessibleName(strInquire + QLatin1Char(' ') + CFieldLabel::Name(*m_staticCommand));
    m_btnQuerySecond->setAccessibleName(strInquire + QLatin1Char(' ') + CFieldLabel::Name(*m_staticGroup));
}

// Tab walks the controls as the eye reads them, row by row from the top
// left; typing goes to the first field that takes it.
void CKeyParamDlg::SetTabOrder()
{
    const std::array<QWidget*, 12> readingOrder = {
        m_editLabel, m_editCommand,    m_btnQueryFirst, m_cbBaud,  m_cbGroup, m_editCommand2,
        m_btnQuerySecond, m_editFeedback, m_btnSave,   m_btnCancel, m_btnSend, m_btnQueryKey,
    };
    // setTabOrder links two widgets at a time, so the twelve are chained as eleven pairs. Hidden
    // and disabled ones stay in the chain, and Tab passes over them.
    for (size_t i = 1; i < readingOrder.size(); ++i)
        setTabOrder(readingOrder[i - 1], readingOrder[i]);
    // isHidden asks whether a control was hidden explicitly; isVisible would be false for all of
    // them, as the dialog is not shown yet. An ordinary key starts at its label, a two-command key
    // at its first command, a rate key at the rate list. The feedback field is shown and enabled
    // in each layout, so the search finds something.
    const auto first = std::find_if(readingOrder.begin(), readingOrder.end(), [](const QWidget* pControl) {
        return !pControl->isHidden() && pControl->isEnabled();
    });
    (*first)->setFocus();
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
    // Every Query speaks the language, shown or hidden.
    for (QPushButton* pQuery : {m_btnQueryKey, m_btnQueryFirst, m_btnQuerySecond})
        pQuery->setText(Text(CInterfaceText::Inquire));
}

void CKeyParamDlg::LayOutAllBaudKey()
{
    PlaceWideLabelEdit();
    m_editLabel->setEnabled(false);
    // Left empty as well as hidden: with no row selected the index is -1, so OnSave stores group
    // -1 + 1 = 0, and OnSend stores 0 for an empty list.
    m_cbGroup->hide();
    m_cbBaud->show();
    FillRates(*m_cbBaud);
    m_cbBaud->setCurrentIndex(SelectionFor(m_record.m_nBaudIndex, int(kBaudRates.size())));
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
    m_editCommand2->setText(CCodePage::ToUnicode(m_record.m_strCommand2));
    m_editCommand2->show();
    FillRates(*m_cbBaud);
    // The full list is filled although the rate is fixed, so the row matches the position in
    // kBaudRates and StoreEdits writes kLineRatePosition + 1.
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
    m_cbGroup->setCurrentIndex(SelectionFor(m_record.m_nGroup, CPanelKeys::kAreaCount));
    m_cbGroup->show();
    FillRates(*m_cbBaud);
    m_cbBaud->setCurrentIndex(SelectionFor(m_record.m_nBaudIndex, int(kBaudRates.size())));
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
    m_cbGroup->setCurrentIndex(SelectionFor(m_record.m_nGroup, CPanelKeys::kGroupCount));
    m_cbGroup->show();
    ShowFixedRateOneCommand();
}

// Keys that send at the line's own rate, with one command and one Query.
void CKeyParamDlg::ShowFixedRateOneCommand()
{
    // The list has this one row, so StoreEdits writes rate 1 for these keys: a row of the short
    // list, not a position in kBaudRates.
    m_cbBaud->insertItem(0, QLatin1String(kBaudRates[CPanelKeys::kLineRatePosition]));
    m_cbBaud->setCurrentIndex(0);
    m_cbBaud->show();
    m_cbBaud->setEnabled(false);
    m_btnQueryFirst->hide();
    m_btnQuerySecond->hide();
}

bool CKeyParamDlg::IsTwoCommandLayout() const
{
    return CPanelKeys::IsStoredUnderTwoNumbers(m_record.m_strKeyNo);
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

// Takes the edits into m_record without an exchange, so it needs no port. It does nothing while an
// exchange runs, when the feedback field belongs to the wait count.
void CKeyParamDlg::OnSave()
{
    if (m_bExchanging)
        return;
    m_editCommand->setSelection(0, kMaxTextBytes);
    StoreEdits();
    m_record.m_nGroup = IsTwoCommandLayout() ? CPanelKeys::kTwoCommandGroup : m_cbGroup->currentIndex() + 1;
    ShowFeedback(Text(CInterfaceText::SaveSuccessed));
}

void CKeyParamDlg::accept()
{
    if (!m_bExchanging)
        QDialog::accept();
}

void CKeyParamDlg::reject()
{
    // The first Cancel ends the wait and keeps the dialog open with its edits; a second one, after
    // the exchange has ended, closes it.
    if (m_bExchanging)
        m_session.m_exchanges.Abandon();
    else
        QDialog::reject();
}

// What every exchange does first; false when it must not go on.
bool CKeyParamDlg::BeginExchange()
{
    // A busy session is refused in silence, whoever started the exchange; a missing port is
    // explained in a message box. OnSend asks here before it stores an edit.
    if (m_session.IsBusy())
        return false;
    if (m_session.m_strPort.isEmpty()) {
        CInteraction::Current().ShowMessage(Text(CInterfaceText::ChoosePort));
        return false;
    }
    return true;
}

// Leaves the group to the callers, since OnSave and OnSend derive it by different rules. Hidden
// fields are read too: a rate key keeps its command through the hidden field that OnInitDialog
// filled, while a one-command key stores an empty second command.
void CKeyParamDlg::StoreEdits()
{
    m_record.m_strLabel = Ansi(*m_editLabel);
    m_record.m_strCommand = Ansi(*m_editCommand);
    m_record.m_strCommand2 = Ansi(*m_editCommand2);
    m_record.m_nBaudIndex = m_cbBaud->currentIndex() + 1;
}

void CKeyParamDlg::OnSend()
{
    if (!BeginExchange())
        return;
    // The commands are tried on a copy first: a refused line leaves m_record as it was.
    CKeyRecord edited = m_record;
    edited.m_strCommand = Ansi(*m_editCommand);
    edited.m_strCommand2 = Ansi(*m_editCommand2);
    if (CKeyExchange::SplitsLine(edited)) {
        ShowFeedback(CUploadLineText::LineEndRefusal(m_record.m_strKeyNo, m_session));
        return;
    }
    StoreEdits();
    // Keys without a group list store group 0; the two-command keys keep
    // theirs.
    if (!CPanelKeys::HasTwoCommands(m_record.m_strKeyNo))
        m_record.m_nGroup = m_cbGroup->count() > 0 ? m_cbGroup->currentIndex() + 1 : 0;
    // A snapshot for the worker, so the exchange does not read m_record while the window's side
    // goes on using it.
    const CKeyRecord key = m_record;
    auto pResult = std::make_shared<CKeySendResult>(CKeySendResult{std::nullopt, key, {}});
    const auto send = [pResult, strPort = m_session.m_strPort, key](CSerialPort& port) {
        *pResult = CKeyExchange::Send(port, strPort, key);
    };
    RunExchange(send, [this, pResult] {
        // Send returns the key along with the outcome, and its command is kept even when there is
        // no outcome to show.
        m_record.m_strCommand = pResult->m_key.m_strCommand;
        if (!pResult->m_outcome)
            return;
        const QString strShown = pResult->m_outcome == CInterfaceText::OpenComFailed
            ? CPortFailureText::Message(pResult->m_portError)
            : Text(*pResult->m_outcome);
        ShowFeedback(strShown);
        m_session.NoteVerdict(strShown, pResult->m_outcome != CInterfaceText::SendSuccessed);
    });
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
    auto pResult = std::make_shared<CKeyQueryResult>();
    const auto query = [pResult, strPort = m_session.m_strPort, strKeyNo = m_record.m_strKeyNo,
                        button](CSerialPort& port) {
        *pResult = CKeyExchange::Query(port, strPort, strKeyNo, button);
    };
    RunExchange(query, [this, pResult] { ShowQueryOutcome(*pResult); });
}

void CKeyParamDlg::ShowQueryOutcome(const CKeyQueryResult& result)
{
    switch (result.m_outcome) {
    // An unopened port is told in a message box, leaving the earlier feedback in place; a failed
    // query and an answer replace it.
    case CKeyQueryResult::Outcome::PortNotOpened:
        m_session.NoteVerdict(CPortFailureText::Message(result.m_portError), true);
        CInteraction::Current().ShowMessage(CPortFailureText::Message(result.m_portError));
        break;
    case CKeyQueryResult::Outcome::Failed:
        m_session.NoteVerdict(Text(CInterfaceText::InquireFailed), true);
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

void CKeyParamDlg::RunExchange(CExchangeController::Work work, const std::function<void()>& fnDone)
{
    // A Send whose line could not be written leaves the feedback as it was.
    const QString strBefore = m_editFeedback->toPlainText();
    // Runs when the exchange ends. The count stops before the old text returns, or it could
    // overwrite it, and the old text returns before fnDone, so an outcome with nothing to say
    // leaves the field as it was.
    const auto done = [this, strBefore, fnDone] {
        m_bExchanging = false;
        m_wait.Stop();
        ShowFeedback(strBefore);
        fnDone();
    };
    if (!m_session.m_exchanges.Start(this, std::move(work), done))
        return;
    // Set only once Start has accepted; done has to come after this line, or the flag would stay
    // set and Cancel would never close the dialog.
    m_bExchanging = true;
    m_wait.Start();
}
