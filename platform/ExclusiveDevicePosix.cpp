/*
 * Combines an advisory flock with the terminal's exclusive mode, and recognises that mode from
 * outside by trying to open the device.
 */
#include "ExclusiveDevice.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool CExclusiveDevice::Take(qintptr nHandle, QString& strReason)
{
    const int nDescriptor = static_cast<int>(nHandle);
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its holder.
    if (::flock(nDescriptor, LOCK_EX | LOCK_NB) != 0 || ::ioctl(nDescriptor, TIOCEXCL) != 0) {
        strReason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void CExclusiveDevice::Release(qintptr nHandle)
{
    ::ioctl(static_cast<int>(nHandle), TIOCNXCL);
}

bool CExclusiveDevice::IsHeldExclusively(const QString& strDevice)
{
    const int nDescriptor = ::open(QFile::encodeName(strDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (nDescriptor >= 0) {
        ::close(nDescriptor);
        return false;
    }
    // Only EBUSY counts; a missing device or refused permission also fails the open but answers
    // false.
    return errno == EBUSY;
}
