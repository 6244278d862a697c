/*
 * Builds a fixed-size box with an icon, three text lines and an OK button, all placed in dialog
 * units. The child widgets belong to the dialog and are deleted with it.
 */
#include "AboutDlg.h"

#include "DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kIconSide = 32;
const QString kAboutFace = QStringLiteral("宋体");
constexpr int kAboutPointSize = 9;
}

CAboutDlg::CAboutDlg(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // The title and the button follow the language; the lines beside the
    // icon are the program's name and the maker's, the same in both.
    setWindowTitle(tr("About  DELVA"));
    QFont aboutFont(kAboutFace, kAboutPointSize);
    setFont(aboutFont);
    // The units must be taken after setFont, because they are measured from the dialog's font.
    // With bases of 6 and 12 pixels, 235 by 55 units become 353 by 83 pixels.
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(235, 55));

    auto* pIcon = new QLabel(this);
    units.Place(*pIcon, 11, 17, 20, 20);
    pIcon->setPixmap(QApplication::windowIcon().pixmap(kIconSide, kIconSide));

    const auto addLine = [this, &units](const QString& strText, int nY) {
        auto* pLine = new QLabel(strText, this);
        units.Place(*pLine, 40, nY, 119, 8);
    };
    addLine(QStringLiteral("DELVA 1.0 "), 10);
    addLine(QStringLiteral("Copyright (C) HARVOK"), 22);
    addLine(QStringLiteral("www.harvok.com"), 34);

    auto* pOk = new QPushButton(tr("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    units.Place(*pOk, 178, 7, 50, 14);
    pOk->setDefault(true);
    // Accepting closes the dialog with the Accepted result.
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
