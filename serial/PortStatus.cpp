/*
 * Words a port's target, preferring the system's listing over the bare path.
 */
#include "PortStatus.h"

QString CPortStatus::Summary() const
{
    return m_device ? m_device->Summary() : m_strTarget;
}
