/*
 * Decodes strerror's text from the local 8-bit encoding into a QString.
 */
#include "SystemError.h"

#include <cstring>

QString CSystemError::Text(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}
