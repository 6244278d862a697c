/*
 * Chooses a transport by the target's spelling alone; a device path is only stored here, and
 * whether it exists shows at Open.
 */
#include "PortTransportFactory.h"

#include "NetworkTransport.h"
#include "PortMap.h"
#include "SerialDeviceTransport.h"

std::unique_ptr<CPortTransport> CPortTransportFactory::Create(const QString& strTarget)
{
    if (CPortMap::IsNetworkAddress(strTarget))
        return std::make_unique<CNetworkTransport>(strTarget);
    return std::make_unique<CSerialDeviceTransport>(strTarget);
}
