#include "UploadProgressDlg.h"

#include "CodePage.h"
#include "DialogUnits.h"
#include "InputGate.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "UploadFlow.h"
#include "WindowSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QString Text(const CInterfaceText::TextId& text)
{
    return CLanguageState::Current().LoadText(text);
}
} // namespace

CUploadProgressDlg::CUploadProgressDlg(CUploadFlow& flow, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_staticLineOf(new QLabel(this))
    , m_staticLine(new QLabel(this))
    , m_staticWait(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_btnCancel(new QPushButton(this))
    , m_checkVerify(new QCheckBox(this))
    , m_flow(flow)
    , m_wait([this](const QString& strText) { m_staticWait->setText(strText); })
{
    setWindowTitle(Text(CInterfaceText::UploadProgressCaption));
    // Not modal: the input gate keeps the user out of the window meanwhile,
    // and the window's close box still asks whether to stop the upload.
    const CDialogUnits units(font());
    // The font turns these dialog units into pixels. A margin of 10 on either side of a control
    // 180 wide makes up the 200.
    setFixedSize(units.ToPixels(200, 92));
    m_staticLineOf->setObjectName(QStringLiteral("lineOf"));
    units.Place(*m_staticLineOf, 10, 8, 180, 9);
    m_staticLine->setObjectName(QStringLiteral("line"));
    units.Place(*m_staticLine, 10, 19, 180, 9);
    // Otherwise a line that looks like markup would be drawn as rich text.
    m_staticLine->setTextFormat(Qt::PlainText);
    m_staticWait->setObjectName(QStringLiteral("wait"));
    units.Place(*m_staticWait, 10, 30, 180, 9);
    m_progress->setObjectName(QStringLiteral("progress"));
    units.Place(*m_progress, 10, 42, 180, 10);
    m_progress->setRange(0, CUploadPlan::kStepCount);
    m_progress->setValue(0);
    // A screen reader names the bar by the dialog and reads the line it is on.
    m_progress->setAccessibleName(windowTitle());
    m_btnCancel->setObjectName(QStringLiteral("2"));
    m_btnCancel->setText(Text(CInterfaceText::Cancel));
    units.Place(*m_btnCancel, 75, 72, 50, 14);
    // Ticked during the upload as well: it is no part of the exchange.
    m_checkVerify->setObjectName(QStringLiteral("verifyAfter"));
    m_checkVerify->setText(Text(CInterfaceText::VerifyAfterUpload));
    m_checkVerify->setChecked(CWindowSettings::VerifyAfterUpload());
    units.Place(*m_checkVerify, 10, 57, 180, 11);
    CInputGate::LetThrough(*m_checkVerify);
    // Connected after setChecked, so showing the remembered setting does not write it back.
    connect(m_checkVerify, &QCheckBox::toggled, this, [](bool bChecked) { CWindowSettings::SetVerifyAfterUpload(bChecked); });
    // Enter must not stop an upload because Cancel has the focus.
    m_btnCancel->setAutoDefault(false);
    CInputGate::LetThrough(*m_btnCancel);
    connect(m_btnCancel, &QPushButton::clicked, this, &CUploadProgressDlg::reject);
    connect(&flow, &CUploadFlow::LineDone, this, &CUploadProgressDlg::OnLineDone);
    ShowLine(1);
}

bool CUploadProgressDlg::VerifiesAfter() const
{
    return m_checkVerify->isChecked();
}

void CUploadProgressDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // A show event can come again, for instance after minimising; a count under way then goes on
    // instead of dropping to zero.
    if (!m_wait.IsCounting())
        m_wait.Start();
}

void CUploadProgressDlg::OnLineDone(const CUploadLineResult& line)
{
    // A line without acknowledgement leaves the bar and the texts where they are.
    if (!line.IsAcknowledged())
        return;
    m_progress->setValue(line.m_nLine);
    if (line.m_nLine < CUploadPlan::kStepCount) {
        ShowLine(line.m_nLine + 1);
        m_wait.Start();
    }
}

void CUploadProgressDlg::reject()
{
    m_btnCancel->setEnabled(false);
    m_flow.Stop();
}

// The callers keep nLine between 1 and kStepCount; the step list is indexed with nLine - 1 and no
// check.
void CUploadProgressDlg::ShowLine(int nLine)
{
    m_staticLineOf->setText(Text(CInterfaceText::UploadLineOf).arg(nLine).arg(CUploadPlan::kStepCount));
    m_progress->setAccessibleDescription(m_staticLineOf->text());
    m_staticLine->setText(CCodePage::ToUnicode(m_flow.Steps()[nLine - 1].m_strLine));
}
