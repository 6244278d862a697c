#pragma once

#include "PortMap.h"
#include "PortStatus.h"

#include <QList>

#include <array>

// The one probe of COM1..COM5, shared by the window's Com menu and
// delva-cli's "ports": the system's devices are listed once, each COMn is
// bound to its device, and every port is opened and closed again.
class CPortProbe
{
public:
    using Statuses = std::array<CPortStatus, CPortMap::kPortCount>;

    // What each COMn stands for among the devices present, without opening
    // anything: cheap enough for any thread.
    static Statuses Describe(const QList<CSerialDevice>& present);
    // Lists the devices, binds COM1..COM5 to them and tries each port. The
    // ports are tried side by side, so device servers that never answer
    // cost one connect time-out, not one each. Blocks: call it off the
    // window's thread.
    static Statuses Run();
};
