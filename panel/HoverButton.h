#pragma once

#include <QAbstractButton>
#include <QTimer>

class QPainter;

// A button over the panel picture that shows a hover face once the mouse
// has rested on it: white at the top fading to green, magenta at the top
// while hovered. The keys and the caption buttons share it.
class CHoverButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CHoverButton(QWidget* pParent = nullptr);

    void OnMouseMove();
    void OnMouseHover();
    void OnMouseLeave();

    bool m_bHover = false;
    bool m_bTracking = false;

protected:
    // While true, mouse moves, hovers and leaves change nothing.
    virtual bool IsHoverFrozen() const { return false; }
    void PaintFace(QPainter& painter) const;
    // The keyboard's place: a ring inside the edge in the hover colour, so
    // it reads as the panel's own; nothing when the button lacks focus.
    void PaintFocusRing(QPainter& painter) const;

    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    QTimer m_hoverTimer;
};
