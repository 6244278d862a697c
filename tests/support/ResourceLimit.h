#pragma once

#include <sys/resource.h>

// Lowers a resource limit of this process for the lifetime of the object.
class CResourceLimit
{
public:
    CResourceLimit(int nResource, rlim_t nLimit);
    ~CResourceLimit();

    CResourceLimit(const CResourceLimit&) = delete;
    CResourceLimit& operator=(const CResourceLimit&) = delete;

    bool Applied() const { return m_bApplied; }

    // The size of the address space in use, from /proc/self/status; 0 when
    // it cannot be read.
    static rlim_t AddressSpaceInUse();

private:
    int m_nResource;
    rlimit m_previous{};
    bool m_bApplied = false;
};
