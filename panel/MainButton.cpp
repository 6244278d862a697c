#include "MainButton.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "KeyLabelFont.h"
#include "KeyParamDlg.h"
#include "PanelKeys.h"
#include "Session.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kHoverTime = 1ms;
constexpr int kKeySide = 50;
constexpr int kLabelInset = 3;
constexpr quint8 kFamilySwiss = 0x20;
constexpr qint32 kNormalWeight = 400;
const QRect kKeyNumberBox(1, 1, 9, 9);
const QColor kHoverTop(255, 0, 255);
const QColor kIdleTop(255, 255, 255);
const QColor kBottom(0, 255, 0);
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
    : QAbstractButton(pParent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverTime);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CMainButton::OnMouseHover);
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
    if (IsBusy())
        return;
    auto pDialog = std::make_unique<CKeyParamDlg>(*m_pSession, &m_strLabel, &m_strCommand, &m_strKeyNo, &m_nBaudIndex,
                                                  &m_nGroup, &m_strCommand2, this);
    pDialog->OpenForKey(&m_strLabel);
    pDialog.reset();
    update();
}

bool CMainButton::IsBusy() const
{
    return m_pSession && m_pSession->IsBusy();
}

void CMainButton::OnMouseMove()
{
    if (m_bTracking)
        return;
    m_hoverTimer.start();
    m_bTracking = true;
}

void CMainButton::OnMouseHover()
{
    if (IsBusy())
        return;
    m_bHover = true;
    update();
}

void CMainButton::OnMouseLeave()
{
    if (IsBusy())
        return;
    m_hoverTimer.stop();
    m_bHover = false;
    m_bTracking = false;
    update();
}

void CMainButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (IsBusy())
        return;
    OnMouseMove();
    QAbstractButton::mouseMoveEvent(pEvent);
}

void CMainButton::leaveEvent(QEvent* pEvent)
{
    OnMouseLeave();
    QAbstractButton::leaveEvent(pEvent);
}

void CMainButton::paintEvent(QPaintEvent*)
{
    QPixmap offscreen(size());
    {
        QPainter painter(&offscreen);
        DrawItem(painter);
    }
    QPainter(this).drawPixmap(0, 0, offscreen);
}

void CMainButton::DrawItem(QPainter& painter)
{
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, m_bHover ? kHoverTop : kIdleTop);
    face.setColorAt(1, kBottom);
    painter.fillRect(rect(), face);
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

void CMainButton::DrawLabel(QPainter& painter)
{
    painter.save();
    if (const std::optional<CInterfaceText::Offset> nFixedLabel = CPanelKeys::FixedLabel(m_strKeyNo)) {
        // The two baud-rate keys always speak the current language.
        m_strLabel = m_pSession->LoadAnsiText(*nFixedLabel);
        painter.setFont(CKeyLabelFont::ToQFont(SwissFont(14, 8)));
        painter.setPen(kBaudKeyLabelColour);
    } else {
        painter.setFont(CKeyLabelFont::ToQFont(m_pSession->m_lfKeyLabel));
        painter.setPen(CKeyLabelFont::ToQColor(m_pSession->m_crKeyLabel));
    }
    const QRect labelRect = rect().adjusted(kLabelInset, kLabelInset, -kLabelInset, -kLabelInset);
    painter.setClipRect(labelRect);
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, CCodePage::ToUnicode(m_strLabel));
    painter.restore();
}
