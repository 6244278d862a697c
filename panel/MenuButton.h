#pragma once

#include "HoverButton.h"

#include <QMenu>

class CSession;

// A caption button over the panel picture: it drops the File, Function or
// Help menu of the current language, but only once the mouse rests on it.
class CMenuButton : public CHoverButton
{
    Q_OBJECT

public:
    enum MenuId { FileMenu = 1, FunctionMenu = 2, HelpMenu = 3 };

    explicit CMenuButton(QWidget* pParent = nullptr);

    void CreateCaption(CSession& session, const QString& strCaption, const QRect& rect, QWidget* pParent, int nId);
    // Leaves only port n enabled (1 for anything outside 2..5) until the
    // next probe.
    void SelectPort(int nPort);
    // The language item gets its check mark, the port items follow the
    // session's port state.
    void UpdateMenuState(QMenu& menu, int nLanguageItem) const;
    // The item that sends nCommandId, looked for into the submenus.
    static QAction* FindItem(const QMenu& menu, int nCommandId);

    void OnLButtonDown();

    int m_nMenuId = 0;
    QMenu m_menuChinese;
    QMenu m_menuEnglish;

Q_SIGNALS:
    // A chosen menu item, for the view to carry out.
    void CommandChosen(int nCommandId);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void BuildFileMenu();
    void BuildFunctionMenu();
    void BuildHelpMenu();
    void UpdateBothMenus();
    void DrawCaptionText(QPainter& painter) const;

    CSession* m_pSession = nullptr;
};
