#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Counts a wait for the panel as the user sees it, "Waiting for the
// panel... 3.2 s", handing the text to show every tenth of a second.
class CWaitCounter : public QObject
{
    Q_OBJECT

public:
    using ShowFunction = std::function<void(const QString& strText)>;

    explicit CWaitCounter(ShowFunction fnShow, QObject* pParent = nullptr);

    // From zero, shown at once.
    void Start();
    void Stop();
    bool IsCounting() const { return m_timer.isActive(); }

private:
    void Show();

    ShowFunction m_fnShow;
    QElapsedTimer m_waited;
    QTimer m_timer;
};
