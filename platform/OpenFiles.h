#pragma once

#include <QString>

// How many files this process may hold open, and whether it has run out.
// A site run of hundreds of panels holds a descriptor or more a panel, so
// the programs raise their own limit at start and size their runs by it.
class COpenFiles
{
public:
    // Raises the soft limit on open descriptors to the hard one, where the
    // system allows; returns the soft limit in force afterwards.
    static long RaiseLimit();
    // The soft limit in force now; a large number when there is none.
    static long Limit();
    // How many descriptors the process holds now; 0 when the system does
    // not say.
    static long InUse();
    // Whether a failure's system error (errno) means the process or the
    // system has no descriptor left.
    static bool IsExhaustion(int nError);
    // Whether strSystem is the system's wording of such an error, as Qt
    // passes it on after it has let go of what it had opened.
    static bool IsExhaustionText(const QString& strSystem);
    // Whether the process can open no further descriptor right now.
    static bool Exhausted();
};
