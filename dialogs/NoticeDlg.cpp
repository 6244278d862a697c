#include "NoticeDlg.h"

#include "DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kIconSide = 32;
}

CNoticeDlg::CNoticeDlg(const QString& strText, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_staticText(new QLabel(this))
    , m_strText(strText)
{
    setWindowTitle(QString());
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(121, 47));

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("1043"));
    units.Place(*pIcon, 15, 8, 20, 20);
    pIcon->setPixmap(QApplication::windowIcon().pixmap(kIconSide, kIconSide));

    // One line of 71 x 14 units cuts longer texts such as the no-port notice
    // mid-word; wrapping into the free space above the button keeps them whole.
    m_staticText->setObjectName(QStringLiteral("1042"));
    units.Place(*m_staticText, 41, 6, 71, 19);
    m_staticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticText->setWordWrap(true);

    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    units.Place(*pOk, 61, 26, 25, 14);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

void CNoticeDlg::OnInitDialog()
{
    m_staticText->setText(m_strText);
}
