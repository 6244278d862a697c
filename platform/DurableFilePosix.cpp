/*
 * Carries a file's owner and mode over to its replacement through OwnershipOf and Keep, and puts
 * two questions to the system: whether written data reached the disk and whether a folder accepts
 * new entries.
 */
#include "DurableFile.h"

#include "SystemError.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

std::optional<CDurableFile::Ownership> CDurableFile::OwnershipOf(const QString& strPath)
{
    struct stat info{};
    if (::stat(QFile::encodeName(strPath).constData(), &info) != 0)
        return std::nullopt;
    return Ownership{quint32(info.st_uid), quint32(info.st_gid), quint32(info.st_mode)};
}

void CDurableFile::Keep(int nHandle, const Ownership& earlier)
{
    if (nHandle < 0)
        return;
    // Owner first, because a change of owner may clear the set-ID bits that fchmod then restores.
    // If it fails, the mode is left alone too, so the earlier rights are not granted under a
    // different owner.
    if (::geteuid() == 0 && ::fchown(nHandle, uid_t(earlier.m_nUser), gid_t(earlier.m_nGroup)) != 0)
        return;
    ::fchmod(nHandle, mode_t(earlier.m_nMode & 07777));
}

bool CDurableFile::Sync(int nHandle, QString& strReason)
{
    if (nHandle < 0 || ::fsync(nHandle) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    strReason = CSystemError::Text(errno);
    return false;
}

bool CDurableFile::FolderTakesNewFile(const QString& strFolder, QString& strReason)
{
    // Making an entry needs both write and search permission on the folder.
    if (::access(QFile::encodeName(strFolder).constData(), W_OK | X_OK) == 0)
        return true;
    strReason = CSystemError::Text(errno);
    return false;
}
