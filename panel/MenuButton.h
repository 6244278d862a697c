#pragma once

#include "HoverButton.h"
#include "InterfaceText.h"

#include <QKeySequence>
#include <QMenu>

#include <functional>

class CSession;

// A caption button over the panel picture: it drops the File, Function or
// Help menu of the current language, but only once the mouse rests on it.
class CMenuButton : public CHoverButton
{
    Q_OBJECT

public:
    enum MenuId { FileMenu = 1, FunctionMenu = 2, HelpMenu = 3 };

    // The object names of the menu items; the Com items are named "COM1" to
    // "COM5".
    static inline const QString kNewItem = QStringLiteral("New");
    static inline const QString kOpenItem = QStringLiteral("Open");
    // The submenu of recent projects and sites; its items are "Recent1" to
    // "Recent8" (RecentItem), the last opened or saved first.
    static inline const QString kOpenRecentItem = QStringLiteral("OpenRecent");
    static inline const QString kSaveAsItem = QStringLiteral("SaveAs");
    static inline const QString kUndoItem = QStringLiteral("Undo");
    static inline const QString kRedoItem = QStringLiteral("Redo");
    static inline const QString kUserGuideItem = QStringLiteral("UserGuide");
    static inline const QString kShortcutsItem = QStringLiteral("Shortcuts");
    static inline const QString kNewSiteItem = QStringLiteral("NewSite");
    static inline const QString kOpenSiteItem = QStringLiteral("OpenSite");
    static inline const QString kSaveItem = QStringLiteral("Save");
    static inline const QString kExportReportItem = QStringLiteral("ExportReport");
    static inline const QString kExitItem = QStringLiteral("Exit");
    static inline const QString kVersionItem = QStringLiteral("Version");
    static inline const QString kKeyParamsItem = QStringLiteral("Protocol");
    static inline const QString kUploadItem = QStringLiteral("Upload");
    static inline const QString kTrafficItem = QStringLiteral("Traffic");
    static inline const QString kVerifyItem = QStringLiteral("Verify");
    static inline const QString kReadFromPanelItem = QStringLiteral("ReadFromPanel");
    static inline const QString kChineseItem = QStringLiteral("Chinese");
    static inline const QString kEnglishItem = QStringLiteral("English");
    static inline const QString kFontItem = QStringLiteral("Font");
    static inline const QString kAboutItem = QStringLiteral("About");
    static inline const QString kOtherPortItem = QStringLiteral("OtherPort");

    explicit CMenuButton(QWidget* pParent = nullptr);
    ~CMenuButton() override;

    void CreateCaption(CSession& session, const QString& strCaption, const QRect& rect, QWidget* pParent, int nId);
    // Leaves only port n enabled (1 for anything outside 2..5) until the
    // next probe.
    void SelectPort(int nPort);
    // The language item gets its check mark, the port items follow the
    // session's port state and say what each port is.
    void UpdateMenuState(QMenu& menu, const QString& strLanguageItem) const;
    // The name of the nth item (from 1) of Open Recent.
    static QString RecentItem(int nItem);
    // Open Recent lists the recent files (a missing one greyed, with a
    // word), Undo and Redo are enabled when there is something to undo or
    // redo.
    void UpdateFileItems();
    // The item of that name, looked for into the submenus.
    static QAction* FindItem(const QMenu& menu, const QString& strItem);
    // The command runs once the menu has closed and the button is updated,
    // as a command posted by the menu would.
    void ConnectItem(const QString& strItem, const std::function<void()>& fnCommand);

    void OnLButtonDown();
    // The keyboard's way to the menu: drops it at once, hovered or not.
    void OnMenuKey();
    // As choosing the item in the menu does; dropped while an exchange runs.
    void ChooseItem(const QString& strItem);
    // The menu of the current language.
    QMenu& CurrentMenu();
    // The caption's name in the current language, and the keys that drop
    // its menu, for a screen reader.
    void UpdateAccessibleText();
    // The keys that drop the menu from the window.
    void SetMenuKeys(const QKeySequence& keys);
    const QKeySequence& MenuKeys() const { return m_menuKeys; }

    int m_nMenuId = 0;
    QMenu m_menuChinese;
    QMenu m_menuEnglish;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    // Enter, Space and Down drop the menu of a caption with the focus.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuildFileMenu();
    void BuildFunctionMenu();
    void BuildHelpMenu();
    void UpdateRecentItems(QMenu& menu, const QStringList& files, bool bChinese) const;
    // Follows every change of the project, without reading the settings.
    void UpdateUndoItems();
    void DropMenu();
    void UpdateBothMenus();
    void UpdatePortTexts();
    QString PortItemText(int nPort, bool bChinese) const;
    CInterfaceText::Offset CaptionText() const;
    void DrawCaptionText(QPainter& painter) const;

    CSession* m_pSession = nullptr;
    QKeySequence m_menuKeys;
};
