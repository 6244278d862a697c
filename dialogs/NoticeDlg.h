#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// One line of text beside the application icon, with an "OK" button.
class CNoticeDlg : public QDialog
{
    Q_OBJECT

public:
    CNoticeDlg(const QString& strText, QWidget* pParent);

    QLabel* m_staticText;
    QString m_strText;

private:
    void OnInitDialog();
};
