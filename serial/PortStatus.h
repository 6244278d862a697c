#pragma once

#include "PortError.h"
#include "PortMap.h"
#include "SerialDevice.h"

#include <QString>

#include <optional>

// What one of COM1..COM5 stands for at a probe, where that came from, and
// whether it opened.
struct CPortStatus
{
    int m_nPort = 0;
    // The device path or network address; empty when COMn has none.
    QString m_strTarget;
    CPortMap::Origin m_origin = CPortMap::Origin::Detected;
    // The system's own listing of the device, when it lists it.
    std::optional<CSerialDevice> m_device;
    // Not known until the port has been tried.
    std::optional<bool> m_bOpened;
    // Why it did not open.
    CPortError m_error;

    // "FT232R USB UART — ttyUSB0", the path or the address; empty when
    // there is none.
    QString Summary() const;
    bool IsNetwork() const { return CPortMap::IsNetworkAddress(m_strTarget); }
};
