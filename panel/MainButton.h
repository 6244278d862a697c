#pragma once

#include "HoverButton.h"
#include "KeyRecord.h"

class CSession;

// One key of the panel picture: an owner-drawn button that carries its key
// record, shows a hover face and opens the key dialog when clicked. While an
// upload runs it ignores the mouse.
class CMainButton : public CHoverButton, public CKeyRecord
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

protected:
    bool IsHoverFrozen() const override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void DrawKeyNumber(QPainter& painter) const;
    void DrawLabel(QPainter& painter);
    static QFont FittedFont(QFont font, const QString& strText, int nWidth);

    CSession* m_pSession = nullptr;
};
