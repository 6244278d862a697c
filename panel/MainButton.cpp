#include "MainButton.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "PanelKeys.h"
#include "Session.h"

#include <QFontMetrics>
#include <QPainter>

#include <memory>

namespace {

constexpr int kKeySide = 50;
constexpr int kLabelInset = 3;
constexpr int kSmallestFittedPixels = 8;
constexpr quint8 kFamilySwiss = 0x20;
constexpr qint32 kNormalWeight = 400;
const QRect kKeyNumberBox(1, 1, 9, 9);
const QColor kKeyNumberColour(255, 0, 0);
const QColor kBaudKeyLabelColour(0, 0, 0);

CLogFont SwissFont(qint32 nHeight, qint32 nWidth)
{
    CLogFont font;
    font.lfHeight = nHeight;
    font.lfWidth = nWidth;
    font.lfWeight = kNormalWeight;
    font.lfPitchAndFamily = kFamilySwiss;
    return font;
}

} // namespace

CMainButton::CMainButton(QWidget* pParent)
    : CHoverButton(pParent)
{
    connect(this, &QAbstractButton::clicked, this, &CMainButton::OnClicked);
}

void CMainButton::CreateKey(CSession& session, const QByteArray& strCaption, const QRect& rect, QWidget* pParent,
                            const QByteArray& strKeyNo, qint32 nGroup)
{
    m_pSession = &session;
    AssignKey(strCaption, strKeyNo, nGroup);
    setParent(pParent);
    setObjectName(QStringLiteral("key") + QString::fromLatin1(strKeyNo));
    setText(CCodePage::ToUnicode(m_strLabel));
    setGeometry(rect);
    show();
}

void CMainButton::MoveKey(int nX, int nY)
{
    setGeometry(nX, nY, kKeySide, kKeySide);
    update();
}

void CMainButton::OnClicked()
{
    auto pDialog = std::make_unique<CKeyParamDlg>(*m_pSession, &m_strLabel, &m_strCommand, &m_strKeyNo, &m_nBaudIndex,
                                                  &m_nGroup, &m_strCommand2, this);
    pDialog->OpenForKey(&m_strLabel);
    pDialog.reset();
    update();
}

// An upload in progress leaves the keys as they are until it ends.
bool CMainButton::IsHoverFrozen() const
{
    return m_pSession && m_pSession->IsBusy();
}

void CMainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFace(painter);
    DrawKeyNumber(painter);
    DrawLabel(painter);
}

void CMainButton::DrawKeyNumber(QPainter& painter) const
{
    painter.save();
    painter.setFont(CKeyLabelFont::ToQFont(SwissFont(12, 0)));
    painter.setPen(kKeyNumberColour);
    painter.setClipRect(kKeyNumberBox);
    painter.drawText(kKeyNumberBox, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(m_strKeyNo));
    painter.restore();
}

// The fixed labels of the wide keys are longer than the key in some faces
// and languages; a smaller size keeps them whole, as the dialog captions do.
QFont CMainButton::FittedFont(QFont font, const QString& strText, int nWidth)
{
    while (font.pixelSize() > kSmallestFittedPixels && QFontMetrics(font).horizontalAdvance(strText) > nWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void CMainButton::DrawLabel(QPainter& painter)
{
    painter.save();
    const QRect labelRect = rect().adjusted(kLabelInset, kLabelInset, -kLabelInset, -kLabelInset);
    if (const std::optional<CInterfaceText::Offset> nFixedLabel = CPanelKeys::FixedLabel(m_strKeyNo)) {
        // The two baud-rate keys always speak the current language.
        m_strLabel = m_pSession->LoadAnsiText(*nFixedLabel);
        painter.setFont(FittedFont(CKeyLabelFont::ToQFont(SwissFont(14, 8)), CCodePage::ToUnicode(m_strLabel),
                                   labelRect.width()));
        painter.setPen(kBaudKeyLabelColour);
    } else {
        painter.setFont(CKeyLabelFont::ToQFont(m_pSession->m_lfKeyLabel));
        painter.setPen(CKeyLabelFont::ToQColor(m_pSession->m_crKeyLabel));
    }
    painter.setClipRect(labelRect);
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, CCodePage::ToUnicode(m_strLabel));
    painter.restore();
}
