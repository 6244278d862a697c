#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

// The line's time-outs. A read ends once the line has been quiet for
// m_readInterval after a byte, or after m_readTotalMultiplier per requested
// byte plus m_readTotalConstant; a write of n bytes may take
// m_writeTotalMultiplier * n + m_writeTotalConstant. m_firstByte, when set,
// gives up sooner on a line that stays silent; once a byte has come, only the
// quiet gap, the request's size and the total end the read.
struct CSerialTimeouts
{
    std::optional<std::chrono::milliseconds> m_firstByte;
    std::chrono::milliseconds m_readInterval{50};
    std::chrono::milliseconds m_readTotalMultiplier{10};
    std::chrono::milliseconds m_readTotalConstant{100};
    std::chrono::milliseconds m_writeTotalMultiplier{10};
    std::chrono::milliseconds m_writeTotalConstant{100};

    std::chrono::milliseconds ReadTotal(qsizetype nRequested) const
    {
        return m_readTotalMultiplier * nRequested + m_readTotalConstant;
    }
    std::chrono::milliseconds WriteTotal(qsizetype nBytes) const
    {
        return m_writeTotalMultiplier * nBytes + m_writeTotalConstant;
    }

    // What every new port and exchange context starts with: the panel's own
    // time-outs unless a test or a benchmark set others.
    static CSerialTimeouts Defaults();
    static void SetDefaults(const CSerialTimeouts& timeouts);
};
