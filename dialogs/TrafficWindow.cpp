/*
 * Shows the session's traffic log in a table, with a port filter, a failures filter and buttons to
 * pause, clear, copy and save. Rows go from the log, which is the source model, through
 * CTrafficFilter to the table, so row numbers differ between the two sides and must be mapped.
 * Recording follows visibility: it is switched on when the window shows and off when it hides or
 * is destroyed. New rows also feed the port drop-down, whose entries carry the port as data, and
 * that data is what the filter compares. The session is held by reference and must outlive the
 * window.
 */
#include "TrafficWindow.h"

#include "FileSave.h"
#include "InputGate.h"
#include "Interaction.h"
#include "SaveFailureNotice.h"
#include "ShownChildrenAccessible.h"
#include "InterfaceText.h"
#include "Session.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

const QColor kFailureColour(192, 0, 0);
constexpr int kRowMargin = 6;
// Each column's width in average characters: a time, a few digits, a port,
// a word, then the bytes.
constexpr std::array<int, CTrafficLog::ColumnCount> kColumnChars = {17, 9, 10, 12, 30, 36, 16, 16};
// A site's ports can be long paths; the port column grows to show each as it
// appears, up to this many characters.
constexpr int kWidestPortChars = 40;
constexpr int kCellPadding = 12;
constexpr QSize kInitialSize(1100, 420);

const CInteraction::FileRequest kTrafficRequest{QStringLiteral("Text (*.txt)"), QStringLiteral("txt"),
                                                QStringLiteral("traffic.txt")};

// The port filter and "only failures"; failed rows show in red.
class CTrafficFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Both values are stored before the proxy tests its rows again, so no row is judged by a new
    // port and an old failures setting.
    void Set(const QString& strPort, bool bOnlyFailures)
    {
        m_strPort = strPort;
        m_bOnlyFailures = bOnlyFailures;
        invalidateFilter();
    }

    // Asking the index for kFailedRole comes back into this method with another role and falls
    // through to the base, so the call does not recurse further.
    QVariant data(const QModelIndex& index, int nRole) const override
    {
        if (nRole == Qt::ForegroundRole && index.data(CTrafficLog::kFailedRole).toBool())
            return QBrush(kFailureColour);
        return QSortFilterProxyModel::data(index, nRole);
    }

protected:
    // nRow counts in the source model, not in the table. A row must pass both tests: with "COM1"
    // chosen and only failures wanted, a failed row of "COM2" is still left out. An empty port
    // lets rows of every port through, and the match is otherwise exact.
    bool filterAcceptsRow(int nRow, const QModelIndex& parent) const override
    {
        const QModelIndex index = sourceModel()->index(nRow, 0, parent);
        if (m_bOnlyFailures && !index.data(CTrafficLog::kFailedRole).toBool())
            return false;
        return m_strPort.isEmpty() || index.data(CTrafficLog::kPortRole).toString() == m_strPort;
    }

private:
    QString m_strPort;
    bool m_bOnlyFailures = false;
};

} // namespace

CTrafficWindow::CTrafficWindow(CSession& session, QWidget* pParent)
    : QWidget(pParent, Qt::Window)
    , m_table(new QTableView(this))
    , m_cbPort(new QComboBox(this))
    , m_checkFailures(new QCheckBox(this))
    , m_btnPause(new QPushButton(this))
    , m_btnClear(new QPushButton(this))
    , m_btnCopy(new QPushButton(this))
    , m_btnSave(new QPushButton(this))
    , m_staticDropped(new QLabel(this))
    , m_session(session)
    , m_pFilter(new CTrafficFilter(this))
{
    setObjectName(QStringLiteral("traffic"));
    CShownChildrenAccessible::InstallForWindows(staticMetaObject);
    CInputGate::LetKeysThrough(*this);
    m_pFilter->setSourceModel(&m_session.m_traffic);
    m_table->setModel(m_pFilter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    // The arrows move between cells; Tab goes on to the buttons.
    m_table->setTabKeyNavigation(false);
    // Row height follows the font: a font 16 pixels high gives rows of 22.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowMargin);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int nColumn = 0; nColumn < CTrafficLog::ColumnCount; ++nColumn)
        m_table->setColumnWidth(nColumn, fontMetrics().averageCharWidth() * kColumnChars[nColumn]);
    m_btnPause->setCheckable(true);
    // Entry 0 stands for all ports. It has no data, which ApplyFilters() reads as an empty port,
    // and it must exist before Retranslate() gives it its text.
    m_cbPort->addItem(QString());

    auto* pTools = new QHBoxLayout;
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_cbPort, m_checkFailures, m_btnPause, m_btnClear,
                                                            m_btnCopy, m_btnSave})
        pTools->addWidget(pWidget);
    pTools->addStretch();
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTools);
    pLayout->addWidget(m_table);
    pLayout->addWidget(m_staticDropped);
    m_staticDropped->hide();

    connect(m_cbPort, &QComboBox::currentIndexChanged, this, &CTrafficWindow::ApplyFilters);
    connect(m_checkFailures, &QCheckBox::toggled, this, &CTrafficWindow::ApplyFilters);
    connect(m_btnPause, &QPushButton::toggled, this, [this](bool bPaused) { m_session.m_traffic.SetPaused(bPaused); });
    connect(m_btnClear, &QPushButton::clicked, &m_session.m_traffic, &CTrafficLog::Clear);
    connect(m_btnCopy, &QPushButton::clicked, this, &CTrafficWindow::CopySelected);
    // The rows, as Copy puts them, rather than the table's current cell.
    new QShortcut(QKeySequence::Copy, m_table, this, &CTrafficWindow::CopySelected, Qt::WidgetShortcut);
    connect(m_btnSave, &QPushButton::clicked, this, &CTrafficWindow::SaveAs);
    connect(&m_session.m_traffic, &CTrafficLog::DroppedChanged, this, &CTrafficWindow::ShowDropped);
    // Listens to the log rather than the filter, so a port gets into the drop-down even when its
    // rows are filtered out at the time.
    connect(&m_session.m_traffic, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int nFirst, int nLast) { AddPorts(nFirst, nLast); });
    // Whether the view stands at its end has to be noted before the rows go in, because they raise
    // the maximum: a bar at 40 of 40 would stand at 40 of 41 afterwards and no longer look like
    // the end. An empty table, at 0 of 0, counts as being at the end.
    connect(m_pFilter, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        QScrollBar* pBar = m_table->verticalScrollBar();
        m_table->setProperty("followsEnd", pBar->value() == pBar->maximum());
    });
    // Scrolls on only if the view was at the end, so someone reading earlier rows is not pulled
    // away.
    connect(m_pFilter, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_table->property("followsEnd").toBool())
            m_table->scrollToBottom();
    });
    resize(kInitialSize);
    Retranslate();
}

// A window destroyed while still shown gets no call of its own hideEvent() from the base
// destructor, so recording is ended here too.
CTrafficWindow::~CTrafficWindow()
{
    m_session.RecordTraffic(false);
}

void CTrafficWindow::showEvent(QShowEvent* pEvent)
{
    m_session.RecordTraffic(true);
    QWidget::showEvent(pEvent);
}

void CTrafficWindow::hideEvent(QHideEvent* pEvent)
{
    m_session.RecordTraffic(false);
    QWidget::hideEvent(pEvent);
}

// Told while it shows and while it is hidden alike, so that it opens again
// in the language of the moment.
void CTrafficWindow::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(pEvent);
}

void CTrafficWindow::CopySelected()
{
    QApplication::clipboard()->setText(SelectedText());
}

// Every text the window and its rows show, as it is made and again at each
// switch of the language.
void CTrafficWindow::Retranslate()
{
    // Comes first because the table's accessible name is read back from the title.
    setWindowTitle(m_session.LoadText(CInterfaceText::TrafficItem));
    // A reader names the table by the window; the drop-down, whose name is
    // its value to a reader on Linux and which has no label, says in its
    // description that it chooses the port shown.
    m_table->setAccessibleName(windowTitle());
    m_cbPort->setAccessibleDescription(m_session.LoadText(CInterfaceText::TrafficPortColumn));
    // Only the text of entry 0 changes; the ports keep theirs, and the current choice stays.
    m_cbPort->setItemText(0, m_session.LoadText(CInterfaceText::TrafficAllPorts));
    m_checkFailures->setText(m_session.LoadText(CInterfaceText::TrafficOnlyFailures));
    m_btnPause->setText(m_session.LoadText(CInterfaceText::TrafficPause));
    m_btnClear->setText(m_session.LoadText(CInterfaceText::TrafficClear));
    m_btnCopy->setText(m_session.LoadText(CInterfaceText::TrafficCopy));
    m_btnSave->setText(m_session.LoadText(CInterfaceText::SaveItem) + QStringLiteral("…"));
    // The count has not changed, but the label's sentence must be built again in the new language.
    ShowDropped(m_session.m_traffic.Dropped());
    m_session.m_traffic.FollowLanguage();
}

// The label stays hidden while nothing has been dropped.
void CTrafficWindow::ShowDropped(qint64 nDropped)
{
    m_staticDropped->setVisible(nDropped > 0);
    m_staticDropped->setText(m_session.LoadText(CInterfaceText::TrafficDropped).arg(nDropped));
}

// Both ends are included: 5 to 7 means three rows. Rows without a port are skipped, since an empty
// port means all ports to the filter. Looking up by data rather than text keeps the translated
// entry 0 out of the comparison.
void CTrafficWindow::AddPorts(int nFirst, int nLast)
{
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        const QString& strPort = m_session.m_traffic.Row(nRow).m_strPort;
        if (!strPort.isEmpty() && m_cbPort->findData(strPort) < 0) {
            m_cbPort->addItem(strPort, strPort);
            WidenPortColumn(strPort);
        }
    }
}

// The column only grows, so a wider one set by hand stays. With characters averaging 7 pixels the
// limit is 280: a port text of 350 pixels asks for 362 and gets 280.
void CTrafficWindow::WidenPortColumn(const QString& strPort)
{
    const int nWidest = fontMetrics().averageCharWidth() * kWidestPortChars;
    const int nNeeded = std::min(fontMetrics().horizontalAdvance(strPort) + kCellPadding, nWidest);
    if (nNeeded > m_table->columnWidth(CTrafficLog::Port))
        m_table->setColumnWidth(CTrafficLog::Port, nNeeded);
}

// Reads both controls afresh, so a change of either one can call it. The cast holds because the
// constructor makes m_pFilter a CTrafficFilter.
void CTrafficWindow::ApplyFilters()
{
    static_cast<CTrafficFilter*>(m_pFilter)->Set(m_cbPort->currentData().toString(), m_checkFailures->isChecked());
}

// Walks the filter's rows in table order and maps each back to the log: if only log rows 2 and 5
// pass, table rows 0 and 1 lead to them. The selection plays no part.
QString CTrafficWindow::ShownTraceText() const
{
    QList<CTrafficRow> rows;
    for (int nRow = 0; nRow < m_pFilter->rowCount(); ++nRow)
        rows.append(m_session.m_traffic.Row(m_pFilter->mapToSource(m_pFilter->index(nRow, 0)).row()));
    return CTrafficLog::TraceText(rows);
}

// One line per selected row, its cells parted by tabs and each line ended by a newline; no
// selection gives an empty text.
QString CTrafficWindow::SelectedText() const
{
    QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // The selection model promises no order; sorting the indexes puts the rows as the table shows
    // them.
    std::sort(selected.begin(), selected.end());
    QString strText;
    for (const QModelIndex& index : selected) {
        QStringList cells;
        for (int nColumn = 0; nColumn < CTrafficLog::ColumnCount; ++nColumn)
            cells << index.siblingAtColumn(nColumn).data().toString();
        strText += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return strText;
}

// An empty path means no file was chosen, and nothing is written. The text is gathered after the
// choice, so it holds the rows that pass the filter at that moment. Success is silent; a failure
// is told with its reason.
void CTrafficWindow::SaveAs()
{
    const QString strPath = CInteraction::Current().ChooseFileToSave(kTrafficRequest);
    if (strPath.isEmpty())
        return;
    const CFileSave::Result saved = CFileSave::Save(strPath, ShownTraceText().toUtf8());
    if (saved.Succeeded())
        return;
    CSaveFailureNotice::Show(m_session, CInterfaceText::TrafficWriteFailed, saved);
}
