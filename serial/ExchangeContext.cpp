#include "ExchangeContext.h"

CExchangeContext::CExchangeContext(int nLangBase)
    : m_pStop(std::make_shared<CStopGate>())
    , m_timeouts(CSerialTimeouts::Defaults())
    , m_nLangBase(nLangBase)
{
}

CExchangeContext CExchangeContext::WithTrace(CPortTrace::Function fnTrace) const
{
    CExchangeContext context = *this;
    context.m_fnTrace = std::move(fnTrace);
    return context;
}
