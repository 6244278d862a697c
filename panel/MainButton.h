#pragma once

#include "HoverButton.h"
#include "KeyRecord.h"

class CSession;

// One key of the panel picture: an owner-drawn button that shows the record
// of its position in the session's project, shows a hover face and opens
// the key dialog on a copy of the record when clicked. While an upload runs
// it ignores the mouse.
class CMainButton : public CHoverButton
{
    Q_OBJECT

public:
    explicit CMainButton(QWidget* pParent = nullptr);

    // The key at position nIndex of the panel's keys. Qt finds keys by their
    // object name, "key" and the key number.
    void CreateKey(CSession& session, int nIndex, const QRect& rect, QWidget* pParent);
    const CKeyRecord& Record() const;
    // Moves the key with the size of an ordinary key, 50 x 50.
    void MoveKey(int nX, int nY);

    void OnClicked();

protected:
    bool IsHoverFrozen() const override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void DrawKeyNumber(QPainter& painter) const;
    void DrawLabel(QPainter& painter) const;
    static QFont FittedFont(QFont font, const QString& strText, int nWidth);

    CSession* m_pSession = nullptr;
    int m_nIndex = 0;
};
