/*
 * Runs a read of the panel's stored commands and shows it in a table with one row per query of the
 * plan. The constructor fills in the keys and the project's commands, then starts the flow;
 * RowDone fills rows during the run, and Ended writes the final texts and the verdict. Table row,
 * plan index and index into the result's rows are taken to be the same number, so the plan has to
 * stay in panel number order. During a run, the closing methods stop the flow instead of closing
 * the dialog.
 */
#include "VerifyDlg.h"

#include "InputGate.h"
#include "InterfaceText.h"
#include "PortFailureText.h"
#include "Session.h"
#include "VerifyReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is that of the columns from left to right, and the header labels are listed to match.
// ColumnCount has to stay last, as it gives the number of columns, 5.
enum Column { KeyColumn, NumberColumn, ProjectColumn, PanelColumn, ResultColumn, ColumnCount };

const QColor kDiffers(255, 210, 210);

QString Text(const CSession& session, const CInterfaceText::TextId& text)
{
    return session.LoadText(text);
}

// Without ItemIsEditable the user cannot type into the cell. The table owns the item once setItem
// has it.
QTableWidgetItem* Cell(const QString& strText)
{
    auto* pItem = new QTableWidgetItem(strText);
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return pItem;
}

} // namespace

CVerifyDlg::CVerifyDlg(CSession& session, Mode mode, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_table(new QTableWidget(CPanelVerify::kQueryCount, ColumnCount, this))
    , m_btnTake(new QPushButton(this))
    , m_btnClose(new QPushButton(this))
    , m_staticSummary(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_session(session)
    , m_mode(mode)
    , m_flow(session.m_exchanges)
    , m_wait([this](const QString& strText) { m_staticSummary->setText(strText); })
{
    setWindowTitle(Text(session, mode == Mode::Verify ? CInterfaceText::VerifyCaption
                                                       : CInterfaceText::ReadFromPanelCaption)
                       .arg(session.m_strPort));
    m_table->setHorizontalHeaderLabels({Text(session, CInterfaceText::VerifyColumnKey),
                                        Text(session, CInterfaceText::VerifyColumnNumber),
                                        Text(session, CInterfaceText::VerifyColumnProject),
                                        Text(session, CInterfaceText::VerifyColumnPanel),
                                        Text(session, CInterfaceText::VerifyColumnResult)});
    // Hidden rather than left out, so the column numbers hold in both modes and ShowRow need not
    // tell them apart.
    m_table->setColumnHidden(ProjectColumn, mode == Mode::Read);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const CLanguageState& language = session;
    for (int i = 0; i < CPanelVerify::kQueryCount; ++i) {
        const CPanelVerify::Step& step = CPanelVerify::Plan()[size_t(i)];
        // A throwaway row, filled just far enough for the report to word the key's name.
        CVerifyRow row;
        row.m_strKeyNo = CPanelKeys::Table()[size_t(step.m_nKeyIndex)].pszKeyNo;
        row.m_bSecond = step.m_bSecond;
        m_table->setItem(i, KeyColumn, Cell(CVerifyReport::KeyName(row, language)));
        // Padded to two digits: 5 is shown as 05.
        m_table->setItem(i, NumberColumn, Cell(QString::number(step.m_nPanelNumber).rightJustified(2, QLatin1Char('0'))));
        const CKeyRecord& key = session.m_document.Key(step.m_nKeyIndex);
        m_table->setItem(i, ProjectColumn,
                         Cell(CVerifyReport::CommandText(step.m_bSecond ? key.m_strCommand2 : key.m_strCommand)));
        m_table->setItem(i, PanelColumn, Cell(QString()));
        m_table->setItem(i, ResultColumn, Cell(QString()));
    }
    // Done once the cells have their texts. The panel and result cells are still empty, so their
    // answers do not count towards the widths.
    m_table->resizeColumnsToContents();
    m_progress->setRange(0, CPanelVerify::kQueryCount);
    // A reader names the table and the bar by the dialog, and reads the
    // bar's count as its text says it.
    m_table->setAccessibleName(windowTitle());
    m_progress->setAccessibleName(windowTitle());
    m_staticSummary->setWordWrap(true);
    m_staticSummary->setText(Text(session, CInterfaceText::VerifyNotReported));
    m_btnTake->setText(Text(session, CInterfaceText::VerifyTakePanelCommand));
    m_btnTake->setVisible(mode == Mode::Verify);
    m_btnTake->setEnabled(false);
    CInputGate::LetThrough(*m_btnClose);
    connect(m_btnTake, &QPushButton::clicked, this, &CVerifyDlg::TakePanelCommand);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CVerifyDlg::UpdateTakeButton);

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_btnTake);
    pButtons->addStretch();
    pButtons->addWidget(m_btnClose);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_table);
    pLayout->addWidget(m_progress);
    pLayout->addWidget(m_staticSummary);
    pLayout->addLayout(pButtons);
    resize(640, 560);
    // Comes last because it writes to the button and, through the wait counter, to the summary
    // label.
    Start();
}

void CVerifyDlg::Start()
{
    // Connected before the flow starts, so that neither a row nor the end can be missed.
    connect(&m_flow, &CVerifyFlow::RowDone, this, &CVerifyDlg::ShowRow);
    connect(&m_flow, &CVerifyFlow::Ended, this, &CVerifyDlg::Finish);
    if (!m_flow.Start(m_mode, m_session.m_strPort, m_session.m_document.Project().m_keys))
        return;
    // One button serves as Cancel during the run and as Close after Finish.
    m_btnClose->setText(Text(m_session, CInterfaceText::Cancel));
    m_wait.Start();
}

void CVerifyDlg::ShowRow(const CVerifyRow& row)
{
    // Panel numbers count from 1, table rows from 0: number 23 goes into row 22.
    const int nRow = row.m_nPanelNumber - 1;
    m_table->item(nRow, PanelColumn)->setText(row.IsRead() ? CVerifyReport::CommandText(row.m_strPanel) : QString());
    // When reading, a command that came back needs no state beside it; a row that was not read
    // still gets its state text.
    const QString strState = m_mode == Mode::Read && row.IsRead() ? QString()
                                                                  : CVerifyReport::StateText(row.m_state, m_session);
    m_table->item(nRow, ResultColumn)->setText(strState);
    // The empty brush restores the default background, which clears the tint when a row is shown
    // again as a match.
    const QBrush background = row.IsMatch() ? QBrush() : QBrush(kDiffers);
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        m_table->item(nRow, nColumn)->setBackground(background);
    m_progress->setValue(row.m_nPanelNumber);
    m_progress->setFormat(Text(m_session, CInterfaceText::VerifyProgress)
                              .arg(row.m_nPanelNumber)
                              .arg(CPanelVerify::kQueryCount));
    // text() is built from the value and format set just above, so it has to be read after them.
    m_progress->setAccessibleDescription(m_progress->text());
    m_table->item(nRow, ResultColumn)->setToolTip(CVerifyReport::FaultText(row, m_session));
    // The next command's wait begins.
    if (m_flow.IsRunning())
        m_wait.Start();
}

void CVerifyDlg::Finish(const CVerifyOutcome& outcome)
{
    const CVerifyResult& result = outcome.m_result;
    const QString strOpenFailure = outcome.m_bOpened ? QString() : CPortFailureText::Message(outcome.m_openError);
    // Stopped before the summary is written, or the next tick would put the waiting text over it.
    m_wait.Stop();
    m_btnClose->setText(Text(m_session, CInterfaceText::Close));
    for (const CVerifyRow& row : result.m_rows)
        ShowRow(row);
    // A run that ended early brings fewer rows: after 10 of 23, rows 10 to 22 get the text for
    // commands not read.
    for (int i = int(result.m_rows.size()); i < CPanelVerify::kQueryCount; ++i)
        m_table->item(i, ResultColumn)->setText(CVerifyReport::NotReadText(result, i, m_session));
    QString strSummary;
    if (!strOpenFailure.isEmpty())
        strSummary = strOpenFailure;
    else if (m_mode == Mode::Read)
        strSummary = Text(m_session, CInterfaceText::ReadFromPanelDone)
                         .arg(int(std::count_if(result.m_rows.cbegin(), result.m_rows.cend(),
                                                [](const CVerifyRow& row) { return row.IsMatch(); })))
                         .arg(CPanelVerify::kQueryCount);
    else
        strSummary = CVerifyReport::Summary(result, m_session);
    // Read, the summary alone would not say why the read ended early.
    if (m_mode == Mode::Read && result.m_portError.IsError())
        strSummary += QLatin1Char('\n') + CVerifyReport::LineFailure(result, m_session);
    m_staticSummary->setText(strSummary);
    // The flag is set when the port did not open and, when verifying, also when the rows do not
    // all match.
    m_session.NoteVerdict(strSummary, !strOpenFailure.isEmpty() || (m_mode == Mode::Verify && !result.AllMatch()));
    UpdateTakeButton();
    if (outcome.m_bOpened)
        m_result = result;
}

void CVerifyDlg::UpdateTakeButton()
{
    const int nRow = m_table->currentRow();
    // currentRow() is -1 when there is no current row, and the result can be shorter than the
    // table: with 10 rows read, table row 15 has no entry.
    const bool bTakeable = !IsRunning() && m_result && nRow >= 0 && size_t(nRow) < m_result->m_rows.size()
        && m_result->m_rows[size_t(nRow)].m_state == CVerifyRow::State::Differs;
    m_btnTake->setEnabled(m_mode == Mode::Verify && bTakeable);
}

void CVerifyDlg::TakePanelCommand()
{
    const int nRow = m_table->currentRow();
    // The method is public, so it makes the button's checks itself rather than count on the button
    // being disabled.
    if (IsRunning() || !m_result || nRow < 0 || size_t(nRow) >= m_result->m_rows.size())
        return;
    CVerifyRow& row = m_result->m_rows[size_t(nRow)];
    if (row.m_state != CVerifyRow::State::Differs)
        return;
    // The change is made on a copy and handed back through ReplaceKey, so the document gets it as
    // one replacement of the key.
    CKeyRecord key = m_session.m_document.Key(row.m_nKeyIndex);
    CPanelVerify::TakePanelCommand(key, row);
    m_session.m_document.ReplaceKey(row.m_nKeyIndex, key);
    // The stored result is changed in place and before ShowRow, which takes the tint from the
    // state; the new summary is worked out from it as well.
    row.m_strProject = row.m_strPanel;
    row.m_state = CVerifyRow::State::Match;
    m_table->item(nRow, ProjectColumn)->setText(CVerifyReport::CommandText(row.m_strProject));
    ShowRow(row);
    m_staticSummary->setText(CVerifyReport::Summary(*m_result, m_session));
    UpdateTakeButton();
}

// During a run the button only stops the flow and the dialog stays open; pressing it after the end
// closes it.
void CVerifyDlg::accept()
{
    if (IsRunning())
        m_flow.Stop();
    else
        QDialog::accept();
}

// Escape and the close box arrive here, so they too stop a run first.
void CVerifyDlg::reject()
{
    if (IsRunning())
        m_flow.Stop();
    else
        QDialog::reject();
}
