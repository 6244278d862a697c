#include "NoticeDlg.h"

#include "DialogUnits.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kIconSide = 32;

QAccessibleInterface* NoticeAccessible(const QString& strClass, QObject* pObject)
{
    if (strClass != QLatin1String(CNoticeDlg::staticMetaObject.className()) || !pObject->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(pObject), CNoticeDlg::AccessibleRole());
}

// The template, in dialog units: the text's place, the OK button below it
// and the margins around them.
constexpr int kTextLeft = 41;
constexpr int kTextTop = 6;
constexpr int kTextWidth = 71;
constexpr int kTextHeight = 14;
constexpr int kRightMargin = 9;
constexpr int kOkLeft = 61;
constexpr int kOkGap = 6;
constexpr int kOkWidth = 25;
constexpr int kOkHeight = 14;
constexpr int kBottomMargin = 7;
// Lines wrap at this width rather than make the notice ever wider, and a
// notice never grows past this share of the screen.
constexpr int kWidestText = 300;
constexpr double kScreenShare = 0.9;

} // namespace

CNoticeDlg::CNoticeDlg(const QString& strText, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_staticText(new QLabel(this))
    , m_strText(strText)
{
    static const bool bAccessible = [] {
        QAccessible::installFactory(NoticeAccessible);
        return true;
    }();
    Q_UNUSED(bAccessible);
    // The caption bar stays empty; a screen reader hears the notice as an
    // alert, named and with its text, when it shows.
    setWindowTitle(QString());
    setAccessibleName(tr("Notice"));
    setAccessibleDescription(strText);
    const CDialogUnits units(font());

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("1043"));
    units.Place(*pIcon, 15, 8, 20, 20);
    pIcon->setPixmap(QApplication::windowIcon().pixmap(kIconSide, kIconSide));

    m_staticText->setObjectName(QStringLiteral("1042"));
    m_staticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticText->setTextFormat(Qt::PlainText);
    m_staticText->setWordWrap(true);

    m_btnOk = new QPushButton(tr("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("1"));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

void CNoticeDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QAccessible::Role CNoticeDlg::AccessibleRole()
{
    return QAccessible::AlertMessage;
}

void CNoticeDlg::OnInitDialog()
{
    m_staticText->setText(m_strText);
    FitToText();
}

// The template's one line of 71 units holds the short notices; a longer
// text wraps at word ends within kWidestText units and the notice grows to
// hold all its lines, with the OK button below them.
void CNoticeDlg::FitToText()
{
    const CDialogUnits units(font());
    const QRect templateText = units.ToPixels(kTextLeft, kTextTop, kTextWidth, kTextHeight);
    const QSize margins = units.ToPixels(kRightMargin, kBottomMargin);
    int nWidest = units.ToPixels(kWidestText, 0).width();
    if (const QScreen* pScreen = screen())
        nWidest = qMin(nWidest, int(pScreen->availableGeometry().width() * kScreenShare) - templateText.left()
                                    - margins.width());
    const QRect needed = QFontMetrics(m_staticText->font())
                             .boundingRect(QRect(0, 0, qMax(nWidest, templateText.width()), QWIDGETSIZE_MAX),
                                           Qt::TextWordWrap, m_strText);
    const QSize text(qMax(needed.width(), templateText.width()), qMax(needed.height(), templateText.height()));
    m_staticText->setGeometry(QRect(templateText.topLeft(), text));

    const QSize ok = units.ToPixels(kOkWidth, kOkHeight);
    const int nOkLeft = units.ToPixels(kOkLeft, 0).width() + (text.width() - templateText.width()) / 2;
    const int nOkTop = templateText.top() + text.height() + units.ToPixels(0, kOkGap).height();
    m_btnOk->setGeometry(QRect(QPoint(nOkLeft, nOkTop), ok));
    setFixedSize(templateText.left() + text.width() + margins.width(), nOkTop + ok.height() + margins.height());
}
