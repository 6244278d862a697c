/*
 * Measures how late a repeating timer fires on the calling thread's event loop. Each tick is timed
 * from the one before, so one delay is not counted again in later ticks. Percentile and Max rely
 * on the sorting done in Stop, so call them only after it.
 */
#include "TickLateness.h"

#include <algorithm>

CTickLateness::CTickLateness(std::chrono::milliseconds tick)
    : m_tick(tick)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // With a 10 ms tick, a wait of 12.5 ms is 2.5 ms late; a tick that comes early counts as
        // 0.
        const double dLate = std::max(0.0, m_sinceTick.nsecsElapsed() / 1e6 - Milliseconds(m_tick).count());
        m_lateness.push_back(dLate);
        if (dLate > m_dMax) {
            m_dMax = dLate;
            m_maxAt = std::chrono::nanoseconds(m_sinceStart.nsecsElapsed());
        }
        m_sinceTick.start();
    });
}

void CTickLateness::Start()
{
    m_lateness.clear();
    m_dMax = 0;
    m_maxAt = Milliseconds(0);
    m_sinceTick.start();
    m_sinceStart.start();
    m_timer.start(m_tick);
}

void CTickLateness::Stop()
{
    m_timer.stop();
    std::sort(m_lateness.begin(), m_lateness.end());
}

CTickLateness::Milliseconds CTickLateness::Percentile(double dFraction) const
{
    if (m_lateness.empty())
        return Milliseconds(0);
    // The index is rounded down: 0.5 of 10 ticks gives 4.5, so the fifth smallest. dFraction must
    // lie between 0 and 1.
    return Milliseconds(m_lateness[std::size_t(dFraction * double(m_lateness.size() - 1))]);
}

CTickLateness::Milliseconds CTickLateness::Max() const
{
    return Milliseconds(m_lateness.empty() ? 0 : m_lateness.back());
}
