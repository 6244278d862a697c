/*
 * Holds one set of default time-outs for the whole process, copied in and out whole.
 */
#include "SerialTimeouts.h"

namespace {

CSerialTimeouts g_defaults;

} // namespace

CSerialTimeouts CSerialTimeouts::Defaults()
{
    return g_defaults;
}

void CSerialTimeouts::SetDefaults(const CSerialTimeouts& timeouts)
{
    g_defaults = timeouts;
}
