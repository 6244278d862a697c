#pragma once

#include "KeyRecord.h"

#include <QAbstractButton>
#include <QTimer>

class CSession;

// One key of the panel picture: an owner-drawn button that carries its key
// record, shows a hover face and opens the key dialog when clicked.
class CMainButton : public QAbstractButton, public CKeyRecord
{
    Q_OBJECT

public:
    explicit CMainButton(QWidget* pParent = nullptr);

    // Qt finds keys by their object name, "key" and the key number.
    void CreateKey(CSession& session, const QByteArray& strCaption, const QRect& rect, QWidget* pParent,
                   const QByteArray& strKeyNo, qint32 nGroup);
    // Moves the key with the size of an ordinary key, 50 x 50.
    void MoveKey(int nX, int nY);

    void OnClicked();
    void OnMouseMove();
    void OnMouseHover();
    void OnMouseLeave();

    bool m_bHover = false;
    bool m_bTracking = false;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    void DrawItem(QPainter& painter);
    void DrawKeyNumber(QPainter& painter) const;
    void DrawLabel(QPainter& painter);

    bool IsBusy() const;

    CSession* m_pSession = nullptr;
    QTimer m_hoverTimer;
};
