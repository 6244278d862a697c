#pragma once

#include "PortTrace.h"
#include "SerialTimeouts.h"
#include "StopGate.h"

#include <QString>

#include <memory>

// What every exchange of one run is handed, made once by whoever starts the
// run (the window's controller, a site run, delva-cli) and given to each port
// the run makes (CSerialPort's constructor): the stop, the trace, the
// time-outs, and who the run is, for a port another run of this program
// finds held. A port never words or shows anything: what fails is kept in
// the port as values (Notices(), LastError()) for the exchange's result, and
// the caller words and shows it on its own thread.
//
// Copies share the stop, so a stop reaches every port of the run; each copy
// has its own trace (a site's panel names itself in its trace).
class CExchangeContext
{
public:
    CExchangeContext();

    // Ends every pause and every wait for a reply with nothing arriving, and
    // holds back every further line, on every port of the run.
    void RequestStop() const { m_pStop->Request(); }
    // A reply being read ends at once too: closing a window, quitting, a
    // second signal.
    void Abandon() const { m_pStop->Abandon(); }
    bool StopRequested() const { return m_pStop->IsRequested(); }
    bool IsAbandoned() const { return m_pStop->IsAbandoned(); }
    const std::shared_ptr<CStopGate>& Stop() const { return m_pStop; }

    void SetTrace(CPortTrace::Function fnTrace) { m_fnTrace = std::move(fnTrace); }
    const CPortTrace::Function& Trace() const { return m_fnTrace; }
    // The same run (stop, time-outs, holder), traced its own way.
    CExchangeContext WithTrace(CPortTrace::Function fnTrace) const;

    void SetTimeouts(const CSerialTimeouts& timeouts) { m_timeouts = timeouts; }
    const CSerialTimeouts& Timeouts() const { return m_timeouts; }

    // Who holds a port this run opened, as another run of this program is
    // told ("the panel window", "the site window's Upload All").
    void SetHolder(const QString& strHolder) { m_strHolder = strHolder; }
    const QString& Holder() const { return m_strHolder; }

private:
    std::shared_ptr<CStopGate> m_pStop;
    CPortTrace::Function m_fnTrace;
    CSerialTimeouts m_timeouts;
    QString m_strHolder;
};
