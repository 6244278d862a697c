/*
 * Starts a run's context with a stop gate of its own and the default time-outs, and derives copies
 * that differ only in their trace.
 */
#include "ExchangeContext.h"

CExchangeContext::CExchangeContext()
    : m_pStop(std::make_shared<CStopGate>())
    , m_timeouts(CSerialTimeouts::Defaults())
{
}

CExchangeContext CExchangeContext::WithTrace(CPortTrace::Function fnTrace) const
{
    CExchangeContext context = *this;
    context.m_fnTrace = std::move(fnTrace);
    return context;
}
