/*
 * Shows one form for adding and for editing a panel: with a row below 0 the fields start from a
 * default panel, otherwise from that row's. OnOk has the draft build a panel from the fields and
 * say whether it refuses it; a refusal appears inside the dialog, which stays open, while a panel
 * that passes is kept in m_panel. The draft is only read here, so the caller puts the panel in.
 * Browsing and dropping a file do no more than fill the project field.
 */
#include "SitePanelDlg.h"

#include "DialogUnits.h"
#include "FieldLabel.h"
#include "Interaction.h"
#include "LanguageState.h"
#include "PortMap.h"
#include "SiteText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace {

// The fields' width in dialog units; the hint and a refusal wrap within it.
constexpr int kFieldWidth = 220;

// A wrapped text takes the lines it needs at the given width, in either
// language's glyphs.
void FitLabel(QLabel& label, int nWidth)
{
    // The height is measured for the current text and then fixed, so a label needs this call again
    // after each change of its text, as in ShowRefusal. QWIDGETSIZE_MAX leaves the height open
    // while measuring.
    label.setFixedWidth(nWidth);
    const QRect needed = QFontMetrics(label.font())
                             .boundingRect(QRect(0, 0, nWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, label.text());
    label.setFixedHeight(needed.height());
}

QLabel* WrappedLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    // Plain text, so that angle brackets in a text are shown and not read as markup.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setWordWrap(true);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return pLabel;
}

} // namespace

CSitePanelDlg::CSitePanelDlg(const CLanguageState& language, const CSiteDraft& draft, int nRow, QWidget* pParent)
    : QDialog(pParent)
    , m_editName(new QLineEdit(this))
    , m_cbPort(new QComboBox(this))
    , m_editProject(new QLineEdit(this))
    , m_btnBrowse(new QPushButton(language.LoadText(CInterfaceText::SiteBrowse), this))
    , m_staticRefusal(WrappedLabel(QString(), this))
    , m_language(language)
    , m_draft(draft)
    , m_nRow(nRow)
    , m_nFieldWidth(CDialogUnits(font()).ToPixels(kFieldWidth, 0).width())
{
    setWindowTitle(language.LoadText(nRow >= 0 ? CInterfaceText::SiteEditPanelCaption
                                               : CInterfaceText::SiteAddPanelCaption));
    // at() needs a valid row; CSiteEditor::EditPanel checks the range before it asks.
    const CSitePanel current = nRow >= 0 ? draft.Panels().at(nRow) : CSitePanel();
    m_editName->setText(current.m_strName);
    m_cbPort->setEditable(true);
    // The list only suggests: another port can be typed, and NoInsert keeps what was typed from
    // being added to the list.
    m_cbPort->setInsertPolicy(QComboBox::NoInsert);
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        m_cbPort->addItem(QStringLiteral("COM%1").arg(nPort));
    m_cbPort->setEditText(current.m_strPort);
    // Shown with the platform's separators; Refusal turns them back before the draft sees the
    // path.
    m_editProject->setText(QDir::toNativeSeparators(current.m_strProject));

    m_editName->setMinimumWidth(m_nFieldWidth);
    QLabel* pHint = WrappedLabel(language.LoadText(CInterfaceText::SitePortHint), this);
    FitLabel(*pHint, m_nFieldWidth);
    m_staticRefusal->setObjectName(QStringLiteral("Refusal"));
    m_staticRefusal->hide();

    auto* pButtons = new QDialogButtonBox(this);
    m_btnOk = pButtons->addButton(language.LoadText(CInterfaceText::SiteOk), QDialogButtonBox::AcceptRole);
    m_btnCancel = pButtons->addButton(language.LoadText(CInterfaceText::Cancel), QDialogButtonBox::RejectRole);
    m_btnOk->setDefault(true);
    // OK goes to OnOk and not straight to accept, so that a refused panel keeps the dialog open.
    connect(m_btnOk, &QPushButton::clicked, this, &CSitePanelDlg::OnOk);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CSitePanelDlg::OnBrowse);
    setAcceptDrops(true);
    // Dropped on the field, the file is the project, not text to insert.
    m_editProject->setAcceptDrops(false);

    // A reader names each field by its label, and hears the hint below the
    // port as the port's description.
    const auto label = [this, &language](const CInterfaceText::TextId& text, QWidget& field) {
        auto* pLabel = new QLabel(language.LoadText(text), this);
        CFieldLabel::Label(*pLabel, field);
        return pLabel;
    };
    m_cbPort->setAccessibleDescription(pHint->text());
    // Three columns: the name and port fields span the last two, while the project field leaves
    // the third to the browse button.
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(label(CInterfaceText::SitePanelName, *m_editName), 0, 0);
    pLayout->addWidget(m_editName, 0, 1, 1, 2);
    pLayout->addWidget(label(CInterfaceText::SitePanelPort, *m_cbPort), 1, 0);
    pLayout->addWidget(m_cbPort, 1, 1, 1, 2);
    pLayout->addWidget(pHint, 2, 1, 1, 2);
    pLayout->addWidget(label(CInterfaceText::SitePanelProject, *m_editProject), 3, 0);
    pLayout->addWidget(m_editProject, 3, 1);
    pLayout->addWidget(m_btnBrowse, 3, 2);
    pLayout->addWidget(m_staticRefusal, 4, 1, 1, 2);
    pLayout->addWidget(pButtons, 5, 0, 1, 3);
    // The dialog grows and shrinks with a refusal shown or gone.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
}

// The file dialog starts at the project in the field; cancelled, the field
// keeps it.
void CSitePanelDlg::OnBrowse()
{
    const CInteraction::FileRequest request{QStringLiteral("(*.tvk)"), QStringLiteral("tvk"),
                                            m_editProject->text().trimmed()};
    const QString strProject = CInteraction::Current().ChooseFileToOpen(request);
    if (!strProject.isEmpty())
        m_editProject->setText(QDir::toNativeSeparators(strProject));
}

namespace {

QString DroppedProject(const QMimeData* pData)
{
    // Exactly one local file counts; two files or a web address give an empty string, which both
    // callers take as no project.
    if (!pData || !pData->hasUrls() || pData->urls().size() != 1 || !pData->urls().constFirst().isLocalFile())
        return {};
    const QString strPath = pData->urls().constFirst().toLocalFile();
    // Plant.TVK passes as well as plant.tvk; plant.txt gives an empty string.
    return strPath.endsWith(QStringLiteral(".tvk"), Qt::CaseInsensitive) ? strPath : QString();
}

} // namespace

void CSitePanelDlg::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // Without this acceptance Qt sends the dialog no drop event.
    if (!DroppedProject(pEvent->mimeData()).isEmpty())
        pEvent->acceptProposedAction();
}

void CSitePanelDlg::dropEvent(QDropEvent* pEvent)
{
    const QString strProject = DroppedProject(pEvent->mimeData());
    if (strProject.isEmpty())
        return;
    m_editProject->setText(QDir::toNativeSeparators(strProject));
    pEvent->acceptProposedAction();
}

void CSitePanelDlg::OnOk()
{
    CSitePanel panel;
    // Refusal fills panel as it checks, so what reaches m_panel is the very panel the draft let
    // pass.
    if (const std::optional<QString> strRefusal = Refusal(panel)) {
        ShowRefusal(*strRefusal);
        return;
    }
    m_panel = panel;
    accept();
}

std::optional<QString> CSitePanelDlg::Refusal(CSitePanel& panel) const
{
    const QString strProject = QDir::fromNativeSeparators(m_editProject->text());
    // The row goes along to both calls, so that the draft knows which panel is being replaced; -1
    // means none.
    panel = m_draft.MakePanel(m_editName->text(), m_cbPort->currentText(), strProject, m_nRow);
    const std::optional<CSiteDraft::Fault> fault = m_draft.Refusal(panel, m_nRow);
    if (!fault)
        return std::nullopt;
    return CSiteText::Refusal(*fault, m_language);
}

void CSitePanelDlg::ShowRefusal(const QString& strRefusal)
{
    // The text comes before FitLabel, which measures what the label holds; shown last, the label
    // appears at its final size.
    m_staticRefusal->setText(strRefusal);
    FitLabel(*m_staticRefusal, m_nFieldWidth);
    m_staticRefusal->show();
}
