#pragma once

#include <QWidget>

class CSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The traffic view: a window beside the panel listing the session's
// traffic rows, filtered by port and to failures, with pause, clear, copy
// and save. The exchanges are traced only while it shows. It starts no
// exchange, so the input gate lets its clicks and keys through: it can be
// scrolled, selected in and copied from (Ctrl+C) during an exchange. Its
// texts follow a switch of the language while it shows.
class CTrafficWindow : public QWidget
{
    Q_OBJECT

public:
    CTrafficWindow(CSession& session, QWidget* pParent);
    ~CTrafficWindow() override;

    // The rows the filters let through, in the format delva-cli --trace
    // prints.
    QString ShownTraceText() const;
    // The selected rows, a line each, the columns apart by tabs.
    QString SelectedText() const;
    void SaveAs();

    QTableView* m_table;
    QComboBox* m_cbPort;
    QCheckBox* m_checkFailures;
    QPushButton* m_btnPause;
    QPushButton* m_btnClear;
    QPushButton* m_btnCopy;
    QPushButton* m_btnSave;
    QLabel* m_staticDropped;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void Retranslate();
    void ShowDropped(qint64 nDropped);
    void CopySelected();
    void AddPorts(int nFirst, int nLast);
    void WidenPortColumn(const QString& strPort);
    void ApplyFilters();

    CSession& m_session;
    QSortFilterProxyModel* m_pFilter;
};
