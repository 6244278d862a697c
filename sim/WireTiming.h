#pragma once

#include <QtGlobal>

#include <chrono>

// Time on a 9600-baud 8N1 line: every byte travels as ten bits (start bit,
// eight data bits, stop bit).
class CWireTiming
{
public:
    static constexpr long long kBaudRate = 9600;
    static constexpr long long kBitsPerByte = 10;

    static constexpr std::chrono::nanoseconds ByteTime(qsizetype nBytes)
    {
        using namespace std::chrono;
        return nanoseconds(duration_cast<nanoseconds>(seconds(1)).count() * kBitsPerByte * nBytes / kBaudRate);
    }
};
