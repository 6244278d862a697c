#include "TrafficRow.h"

#include "PanelProtocol.h"

#include <algorithm>

std::optional<qsizetype> CTrafficRow::FirstEchoDifference() const
{
    if (!IsReply() || !m_strExpectedEcho)
        return std::nullopt;
    const QByteArray strEcho = CPanelProtocol::Echo(m_strBytes);
    const QByteArray& strExpected = *m_strExpectedEcho;
    if (strEcho == strExpected)
        return std::nullopt;
    const auto [itEcho, itExpected] = std::mismatch(strEcho.begin(), strEcho.end(), strExpected.begin(),
                                                    strExpected.end());
    return itExpected - strExpected.begin();
}
