/*
 * Lowers one resource limit in the constructor and restores the saved one in the destructor.
 */
#include "ResourceLimit.h"

#include <QFile>

CResourceLimit::CResourceLimit(int nResource, rlim_t nLimit) : m_nResource(nResource)
{
    getrlimit(m_nResource, &m_previous);
    rlimit lowered = m_previous;
    // The hard limit stays, so the destructor may raise the soft one again without privileges.
    lowered.rlim_cur = nLimit;
    m_bApplied = setrlimit(m_nResource, &lowered) == 0;
}

CResourceLimit::~CResourceLimit()
{
    setrlimit(m_nResource, &m_previous);
}

rlim_t CResourceLimit::AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives kB: 2048 becomes 2097152.
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
    }
    return 0;
}
