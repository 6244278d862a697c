#pragma once

#include "HoverButton.h"
#include "KeyRecord.h"

class CSession;

// One key of the panel picture: an owner-drawn button that shows the record
// of its position in the session's project, shows a hover face and opens
// the key dialog on a copy of the record when clicked. While an upload runs
// it ignores the mouse. From the keyboard the keys are one stop of the
// window's Tab order: the arrows move across the picture's rows and columns,
// Enter or Space opens the dialog, and a screen reader hears what the key
// holds in the current language.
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
    // The accessible name (number, label, group) and description (the
    // commands, or the rate a baud-rate key sets) from the record and the
    // current language; the view calls it as the project changes and at
    // the language switch.
    void UpdateAccessibleText();

protected:
    bool IsHoverFrozen() const override;
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    // The key beside this one in the direction of an arrow key, as a person
    // sees the picture: the nearest ahead, keys out of line counting thrice.
    CMainButton* Neighbour(int nKey) const;
    QString AccessibleName() const;
    QString AccessibleDescription() const;
    void DrawKeyNumber(QPainter& painter) const;
    void DrawLabel(QPainter& painter) const;
    static QFont FittedFont(QFont font, const QString& strText, int nWidth);

    CSession* m_pSession = nullptr;
    int m_nIndex = 0;
};
