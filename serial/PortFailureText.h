#pragma once

#include "PortError.h"

#include <QString>

// What the user reads when a port does not open: "Open Com Failed!" and,
// on a second line, why and what to do, in the interface language.
class CPortFailureText
{
public:
    // The second line alone; empty when error holds no failure.
    static QString Reason(const CPortError& error);
    // "Open Com Failed!", then the reason on a line of its own.
    static QString Message(const CPortError& error);
    // The kind of failure a system error number stands for.
    static CPortError::Kind KindOfSystemError(int nErrno);
};
