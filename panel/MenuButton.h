#pragma once

#include "PortMap.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTimer>

#include <array>

// Which of COM1..COM5 the port menu enables (1) or greys (0), and the port
// that carries the check mark (0: none). Only the menus read them; the port
// the program talks through is the main frame's m_strPort.
extern std::array<int, CPortMap::kPortCount> g_bComEnabled;
extern int g_nComPort;

// A caption button over the panel picture: it drops the File, Function or
// Help menu of the current language, but only once the mouse rests on it.
class CMenuButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum MenuId { FileMenu = 1, FunctionMenu = 2, HelpMenu = 3 };

    explicit CMenuButton(QWidget* pParent = nullptr);

    void CreateCaption(const QString& strCaption, const QRect& rect, QWidget* pParent, int nId);
    // Leaves only port n enabled (1 for anything outside 2..5) until the
    // next probe.
    void SelectPort(int nPort);
    // The language item gets its check mark, the port items follow the port
    // state.
    static void UpdateMenuState(QMenu& menu, int nLanguageItem);
    // Records which of COM1..COM5 open right now.
    static void ProbePorts();
    // The item that sends nCommandId, looked for into the submenus.
    static QAction* FindItem(const QMenu& menu, int nCommandId);

    void OnLButtonDown();
    void OnMouseMove();
    void OnMouseHover();
    void OnMouseLeave();

    int m_nMenuId = 0;
    QMenu m_menuChinese;
    QMenu m_menuEnglish;
    bool m_bHover = false;
    bool m_bTracking = false;

Q_SIGNALS:
    // A chosen menu item, for the view to carry out.
    void CommandChosen(int nCommandId);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    void BuildFileMenu();
    void BuildFunctionMenu();
    void BuildHelpMenu();
    void UpdateBothMenus();
    void DrawItem(QPainter& painter);
    void DrawCaptionText(QPainter& painter) const;

    QTimer m_hoverTimer;
};
