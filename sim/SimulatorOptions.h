#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <optional>

// How the simulated panel behaves: a healthy panel on a 9600-baud line by
// default, or one of the faults met in the field.
struct CSimulatorOptions
{
    // Lines and replies take the time their bytes need on a 9600-baud line.
    bool m_bWireEmulation = true;
    // Reads and stores every line but never answers.
    bool m_bSilent = false;
    // Echoes and fixed replies come back altered, so no send is acknowledged.
    bool m_bWrongEcho = false;
    // A key query is answered as a key line is ("OK:NN" and the command)
    // rather than with the bare command: a panel may use either form.
    bool m_bKeyReplyForm = false;
    // The key-reply form's answer to the query of this panel key names the
    // next key's number instead, as a panel that mixed up its answers would.
    std::optional<int> m_nMisnumberedKey;
    // Every reply carries a zero byte in its middle.
    bool m_bZeroByte = false;
    // Answers this many lines, then falls silent.
    std::optional<int> m_nStopAfter;
    // When set, each reply goes out in two bursts this far apart.
    std::optional<std::chrono::milliseconds> m_burstGap;
    // When set, each byte of a reply comes this long after the one before,
    // as from a panel that drips its answer.
    std::optional<std::chrono::milliseconds> m_byteGap;
    // What the panel answers when asked for its model and version; a device
    // that babbles can be made to answer anything.
    QByteArray m_strVersion = "TOVIK-23 simulator V1.0";
    // When set, the panel is served on this TCP port (0: any free one)
    // instead of a pseudo-terminal: raw, or as an RFC 2217 device server.
    std::optional<quint16> m_nNetworkPort;
    bool m_bRfc2217 = false;
};
