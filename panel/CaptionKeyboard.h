#pragma once

#include <QObject>

#include <array>
#include <optional>

class CMenuButton;
class QKeyEvent;
class QKeySequence;
class QMenu;
class QWidget;

// The caption menus from the keyboard, as a menu bar offers them: Alt with a
// caption's first letter drops its menu (File and Function share the F, so
// Alt+F in the open File menu moves on to Function), F10 drops the first,
// and in an open menu Left and Right move to the menus beside it. Ctrl+N,
// Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+Z, Ctrl+Shift+Z and Ctrl+Q choose New,
// Open, Save, Save As, Undo, Redo and Exit, Ctrl+T the traffic view and F1
// the user guide; the menus show the keys.
class CCaptionKeyboard : public QObject
{
    Q_OBJECT

public:
    using Captions = std::array<CMenuButton*, 3>;

    // The shortcuts work while pWindow's window is the active one.
    CCaptionKeyboard(const Captions& captions, QWidget* pWindow);

    const Captions& CaptionButtons() const { return m_captions; }
    // What a screen reader calls the captions together, in the window's
    // language.
    static QString AccessibleName();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Alt with a letter, or F10 (no letter): drops the first caption's menu
    // with the letter, or moves on from the open one to the next.
    void OnMenuShortcut(std::optional<QChar> chLetter);
    void AddMenuShortcut(const QKeySequence& keys, std::optional<QChar> chLetter, QWidget* pWindow);
    void AddItemShortcut(const QKeySequence& keys, CMenuButton& caption, const QString& strItem,
                         QWidget* pWindow);
    QChar Letter(int nCaption) const;
    // The first caption after nFrom, going round, whose letter is chLetter.
    std::optional<int> NextWithLetter(int nFrom, QChar chLetter) const;
    // The caption whose menu the key pressed in the open menu of nCaption
    // leads to; nothing when the menu handles the key itself, -1 when it
    // only closes the menu.
    std::optional<int> Destination(int nCaption, const QMenu& menu, const QKeyEvent& event) const;
    // The caption whose menu is open.
    std::optional<int> OpenCaption() const;
    // Closes the open menu of nCaption and drops the menu of nNext after it.
    void LeaveMenu(int nCaption, int nNext);
    // Drops the menu with its first item chosen, as a menu bar's menu opens
    // from the keyboard.
    void DropMenu(int nCaption);

    Captions m_captions;
    // The menu about to drop from the keyboard.
    QMenu* m_pDropping = nullptr;
};
