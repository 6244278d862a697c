#pragma once

#include <QtGlobal>

#include <optional>

// What the driver holds of an open serial line, as opposed to what Qt was
// last told: a driver may take settings without complaint and keep others,
// and bytes Qt has handed over may still wait for the wire.
class CLineState
{
public:
    // Bytes written that the driver still holds for the wire; nothing when
    // it cannot tell.
    static std::optional<int> QueuedOutput(qintptr nHandle);
    // Whether the line runs at nBaudRate both ways with 8 data bits, no
    // parity, one stop bit and no flow control.
    static bool Is8N1(qintptr nHandle, quint32 nBaudRate);
};
