#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <vector>

// How the calling thread's event loop answers: a precise timer ticks every
// kTick while it runs, and each tick's lateness (its wait beyond kTick) is
// kept.
class CTickLateness
{
public:
    using Milliseconds = std::chrono::duration<double, std::milli>;

    explicit CTickLateness(std::chrono::milliseconds tick);

    void Start();
    void Stop();
    // Sorted after Stop.
    std::size_t Ticks() const { return m_lateness.size(); }
    Milliseconds Percentile(double dFraction) const;
    Milliseconds Max() const;
    // When the latest tick came, counted from Start.
    Milliseconds MaxAt() const { return m_maxAt; }

private:
    std::chrono::milliseconds m_tick;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceStart;
    double m_dMax = 0;
    Milliseconds m_maxAt{0};
    std::vector<double> m_lateness;
};
