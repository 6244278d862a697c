#include "PortTransport.h"

#include "NetworkTransport.h"
#include "PortMap.h"
#include "SerialDeviceTransport.h"

CPortTransport::~CPortTransport() = default;

std::unique_ptr<CPortTransport> CPortTransport::Create(const QString& strTarget)
{
    if (CPortMap::IsNetworkAddress(strTarget))
        return std::make_unique<CNetworkTransport>(strTarget);
    return std::make_unique<CSerialDeviceTransport>(strTarget);
}
