#pragma once

#include "PortTransport.h"

#include <QString>

#include <memory>

// Picks the transport a target needs. It stands apart from CPortTransport,
// so that the base knows none of the transports built on it.
class CPortTransportFactory
{
public:
    // tcp://HOST:PORT and rfc2217://HOST:PORT go over the network; anything
    // else is a device path.
    static std::unique_ptr<CPortTransport> Create(const QString& strTarget);
};
