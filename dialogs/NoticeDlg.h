#pragma once

#include <QAccessible>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// A text beside the application icon, with an "OK" button below it. Short
// texts take the one line of the dialog's template; longer ones wrap, and
// the dialog grows to show all of them.
class CNoticeDlg : public QDialog
{
    Q_OBJECT

public:
    CNoticeDlg(const QString& strText, QWidget* pParent);

    QLabel* m_staticText;
    QString m_strText;

    // What a screen reader takes the notice for: an alert.
    static QAccessible::Role AccessibleRole();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    void FitToText();

    QPushButton* m_btnOk;
};
