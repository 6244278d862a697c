#pragma once

#include <QDialog>

// The About box: icon, product and version, the maker's notice and address.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};
