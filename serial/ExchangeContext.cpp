#include "ExchangeContext.h"

CExchangeContext::CExchangeContext(int nLangBase)
    : m_pStop(std::make_shared<CStopGate>())
    , m_timeouts(CSerialPort::DefaultTimeouts())
    , m_nLangBase(nLangBase)
{
}

CExchangeContext CExchangeContext::WithTrace(CSerialPort::TraceFunction fnTrace) const
{
    CExchangeContext context = *this;
    context.m_fnTrace = std::move(fnTrace);
    return context;
}
