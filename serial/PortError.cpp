/*
 * Sorts system error numbers into the kinds of port failure; a number with no case of its own
 * becomes Other.
 */
#include "PortError.h"

#include <cerrno>

CPortError::Kind CPortError::KindOfSystemError(int nErrno)
{
    switch (nErrno) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return Kind::Missing;
    case EACCES:
    case EPERM: return Kind::NoPermission;
    case EBUSY:
    // A non-blocking flock on a file that another holder has locked reports this number.
    case EWOULDBLOCK: return Kind::Held;
    case ENOTTY: return Kind::NotSerial;
    case EMFILE:
    case ENFILE: return Kind::TooManyFiles;
    case ECONNREFUSED: return Kind::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN: return Kind::Unreachable;
    case ETIMEDOUT: return Kind::TimedOut;
    default: return Kind::Other;
    }
}
