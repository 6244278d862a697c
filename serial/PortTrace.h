#pragma once

#include "PortError.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <functional>

// What a port tells a trace of its exchanges. The port reports through it
// and the exchange context carries it to each port of a run, so both stand
// on it and neither on the other.
struct CPortTrace
{
    // A line written (or not), a reply read, a wait that ended with
    // nothing, the input purged after a reply, a pause kept before a line,
    // a line or wait cut short by a stop, the line failing (a port that does
    // not open, a device server that hangs up).
    enum class Event { LineWritten, WriteFailed, ReplyRead, NoReply, Purged, PurgeFailed, Paused, Stopped, PortFailed };
    struct Note
    {
        Event m_event = Event::LineWritten;
        // The line written or held back, the reply read.
        QByteArray m_strBytes;
        // Paused: the pause; NoReply: how long the wait for a first byte was.
        std::chrono::milliseconds m_duration{0};
        // PortFailed: why; whoever shows the trace words it.
        CPortError m_portError;
    };
    using Function = std::function<void(const Note&)>;
};

Q_DECLARE_METATYPE(CPortTrace::Note)
