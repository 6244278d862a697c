/*
 * A repeating timer drives the display, while a separate elapsed clock measures the wait, so late
 * ticks do not add up to an error.
 */
#include "WaitCounter.h"

#include "InterfaceText.h"
#include "LanguageState.h"

#include <chrono>

namespace {
constexpr auto kShownEvery = std::chrono::milliseconds(100);
}

CWaitCounter::CWaitCounter(ShowFunction fnShow, QObject* pParent)
    : QObject(pParent)
    , m_fnShow(std::move(fnShow))
{
    m_timer.setInterval(kShownEvery);
    connect(&m_timer, &QTimer::timeout, this, &CWaitCounter::Show);
}

void CWaitCounter::Start()
{
    m_waited.start();
    Show();
    m_timer.start();
}

void CWaitCounter::Stop()
{
    m_timer.stop();
}

void CWaitCounter::Show()
{
    // Milliseconds become seconds with one decimal: 3240 gives 3.2.
    const double dSeconds = double(m_waited.elapsed()) / 1000.0;
    m_fnShow(CLanguageState::Current().LoadText(CInterfaceText::WaitingForPanel).arg(dSeconds, 0, 'f', 1));
}
