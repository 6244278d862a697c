#include "TickLateness.h"

#include <algorithm>

CTickLateness::CTickLateness(std::chrono::milliseconds tick)
    : m_tick(tick)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_lateness.push_back(std::max(0.0, m_sinceTick.nsecsElapsed() / 1e6 - Milliseconds(m_tick).count()));
        m_sinceTick.start();
    });
}

void CTickLateness::Start()
{
    m_lateness.clear();
    m_sinceTick.start();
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
    return Milliseconds(m_lateness[std::size_t(dFraction * double(m_lateness.size() - 1))]);
}

CTickLateness::Milliseconds CTickLateness::Max() const
{
    return Milliseconds(m_lateness.empty() ? 0 : m_lateness.back());
}
