/*
 * Turns mouse movement into a delayed hover face and supplies the painting that derived buttons
 * share. The first move starts a one-shot timer, whose timeout sets m_bHover and repaints; leaving
 * stops the timer and clears both flags, so the next entry starts afresh.
 */
#include "HoverButton.h"

#include <QLinearGradient>
#include <QPainter>

#include <chrono>

using namespace std::chrono_literals;

namespace {
constexpr auto kHoverTime = 1ms;
const QColor kHoverTop(255, 0, 255);
const QColor kIdleTop(255, 255, 255);
const QColor kBottom(0, 255, 0);
constexpr int kFocusRingWidth = 2;
}

CHoverButton::CHoverButton(QWidget* pParent)
    : QAbstractButton(pParent)
{
    // Without tracking, Qt reports moves only while a mouse button is held, and the hover would
    // not start.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverTime);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CHoverButton::OnMouseHover);
}

void CHoverButton::OnMouseMove()
{
    // Later moves do not restart the timer, so the hover counts from the first move after entry.
    if (m_bTracking)
        return;
    m_hoverTimer.start();
    m_bTracking = true;
}

void CHoverButton::OnMouseHover()
{
    if (IsHoverFrozen())
        return;
    m_bHover = true;
    update();
}

void CHoverButton::OnMouseLeave()
{
    if (IsHoverFrozen())
        return;
    m_hoverTimer.stop();
    m_bHover = false;
    m_bTracking = false;
    update();
}

void CHoverButton::PaintFace(QPainter& painter) const
{
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, m_bHover ? kHoverTop : kIdleTop);
    face.setColorAt(1, kBottom);
    painter.fillRect(rect(), face);
}

void CHoverButton::PaintFocusRing(QPainter& painter) const
{
    if (!hasFocus())
        return;
    painter.save();
    QPen ring(kHoverTop, kFocusRingWidth);
    ring.setJoinStyle(Qt::MiterJoin);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its line, so a 2-pixel ring needs an inset of 1; the further -1 makes up
    // for drawRect's outline reaching past the rectangle's width.
    const int nInset = kFocusRingWidth / 2;
    painter.drawRect(rect().adjusted(nInset, nInset, -nInset - 1, -nInset - 1));
    painter.restore();
}

void CHoverButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (IsHoverFrozen())
        return;
    OnMouseMove();
    QAbstractButton::mouseMoveEvent(pEvent);
}

void CHoverButton::leaveEvent(QEvent* pEvent)
{
    OnMouseLeave();
    QAbstractButton::leaveEvent(pEvent);
}
