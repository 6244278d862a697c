/*
 * Carries a port's trace note into a row and back, and finds where a reply's echo departs from the
 * expected one.
 */
#include "TrafficRow.h"

#include "PanelProtocol.h"

#include <algorithm>

CTrafficRow CTrafficRow::FromTrace(const CSerialPort::TraceNote& note)
{
    CTrafficRow row;
    row.m_event = note.m_event;
    row.m_strBytes = note.m_strBytes;
    row.m_duration = note.m_duration;
    row.m_portError = note.m_portError;
    return row;
}

CSerialPort::TraceNote CTrafficRow::Note() const
{
    return {m_event, m_strBytes, m_duration, m_portError};
}

std::optional<qsizetype> CTrafficRow::FirstEchoDifference() const
{
    if (!IsReply() || !m_strExpectedEcho)
        return std::nullopt;
    const QByteArray strEcho = CPanelProtocol::Echo(m_strBytes);
    const QByteArray& strExpected = *m_strExpectedEcho;
    if (strEcho == strExpected)
        return std::nullopt;
    // Stops at the end of the shorter one. Against "ABCD", an echo "ABXD" gives 2, "AB" gives 2,
    // and "ABCDE" gives 4, the size of the expected echo and so past its last byte.
    const auto [itEcho, itExpected] = std::mismatch(strEcho.begin(), strEcho.end(), strExpected.begin(),
                                                    strExpected.end());
    return itExpected - strExpected.begin();
}
