#pragma once

#include <QString>

// The system's own words for an error number, in the user's locale.
class CSystemError
{
public:
    static QString Text(int nErrno);
};
