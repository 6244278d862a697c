/*
 * Gives transports a virtual destructor, so that deleting through the base works.
 */
#include "PortTransport.h"

CPortTransport::~CPortTransport() = default;
