#pragma once

#include <QObject>

class CExchangeController;
class QWidget;

// The one place that keeps the user out while an exchange runs: an event
// filter on the application drops every click, key and shortcut meant for a
// widget, so none is carried out later, and the wait cursor shows. Only the controls that stop an
// exchange (LetThrough), the windows that start none (LetKeysThrough) and
// Escape still reach their widgets. When the
// exchange ends, the gate stays shut until every input the window system
// produced before that moment has been delivered, and dropped.
class CInputGate : public QObject
{
    Q_OBJECT

public:
    explicit CInputGate(CExchangeController& exchanges, QObject* pParent = nullptr);
    ~CInputGate() override;

    // pWidget (a Cancel button) and its children keep taking clicks while an
    // exchange runs.
    static void LetThrough(QWidget& widget);
    // A window that starts no exchange (the traffic view) and its children
    // take keys as well as clicks while an exchange runs. Keys reach only
    // the active window's focus, so no other window is reached through it.
    static void LetKeysThrough(QWidget& widget);
    bool IsShut() const { return m_bShut; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Shut();
    void Open();
    static bool IsUserInput(const QEvent& event);
    static bool PassesWhileShut(QObject& receiver, const QEvent& event);

    CExchangeController& m_exchanges;
    bool m_bShut = false;
};
