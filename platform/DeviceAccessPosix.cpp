/*
 * Judges a device node by asking the system in stages: stat for presence and kind, access for the
 * rights, then the mode bits, to tell whether joining the group or being the owner would help.
 * Check returns at the first stage that fails, so the fields filled depend on the verdict. The
 * helpers turn IDs into names and compare the groups this process runs with against those the
 * account is listed in.
 */
#include "DeviceAccess.h"

#include "SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Falls back to the number in decimal when no group entry exists, so the result is never empty for
// a nameless ID.
QString GroupName(gid_t nGroup)
{
    const group* pGroup = ::getgrgid(nGroup);
    return pGroup ? QString::fromLocal8Bit(pGroup->gr_name) : QString::number(nGroup);
}

QString OwnerName(uid_t nUser)
{
    const passwd* pUser = ::getpwuid(nUser);
    return pUser ? QString::fromLocal8Bit(pUser->pw_name) : QString::number(nUser);
}

bool InSessionGroups(gid_t nGroup)
{
    // Asked separately because POSIX leaves open whether getgroups lists the effective group.
    if (::getegid() == nGroup)
        return true;
    const int nCount = ::getgroups(0, nullptr);
    // getgroups returns -1 on failure; without the clamp that would become an enormous vector
    // size.
    std::vector<gid_t> groups(std::max(nCount, 0));
    if (nCount > 0 && ::getgroups(nCount, groups.data()) == nCount)
        return std::find(groups.begin(), groups.end(), nGroup) != groups.end();
    return false;
}

// The user's groups as the system lists them now; a new member gets them at
// the next login only.
bool InConfiguredGroups(gid_t nGroup)
{
    const passwd* pUser = ::getpwuid(::getuid());
    if (!pUser)
        return false;
    int nCount = 64;
    std::vector<gid_t> groups(nCount);
    // A negative return means the list did not fit, and nCount then holds the size needed: with
    // 100 groups the 64 slots fail, the vector grows to 100 and the second call fills it.
    if (::getgrouplist(pUser->pw_name, pUser->pw_gid, groups.data(), &nCount) < 0) {
        groups.resize(nCount);
        if (::getgrouplist(pUser->pw_name, pUser->pw_gid, groups.data(), &nCount) < 0)
            return false;
    }
    // Cuts off the unused slots. With 5 groups, the 59 left over would be zeros and pass for
    // membership of group 0.
    groups.resize(nCount);
    return std::find(groups.begin(), groups.end(), nGroup) != groups.end();
}

} // namespace

CDeviceAccess::Result CDeviceAccess::Check(const QString& strDevice)
{
    const QByteArray strPath = strDevice.toLocal8Bit();
    Result result;
    struct stat info{};
    if (::stat(strPath.constData(), &info) != 0) {
        result.m_verdict = Verdict::Missing;
        // Saved before anything else runs, since later calls may overwrite errno. Any stat failure
        // lands here, a barred parent folder included.
        result.m_nError = errno;
        result.m_strSystem = CSystemError::Text(result.m_nError);
        return result;
    }
    if (!S_ISCHR(info.st_mode)) {
        result.m_verdict = Verdict::NotDevice;
        return result;
    }
    if (::access(strPath.constData(), R_OK | W_OK) != 0) {
        result.m_verdict = Verdict::NoPermission;
        result.m_nError = errno;
        result.m_strSystem = CSystemError::Text(result.m_nError);
        // Joining a group helps only when that group may read and write.
        if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
            result.m_strGroup = GroupName(info.st_gid);
            result.m_bMemberNotYetActive = !InSessionGroups(info.st_gid) && InConfiguredGroups(info.st_gid);
        } else {
            // Mode 0620 comes here, for instance: its group may write but not read.
            result.m_strOwner = OwnerName(info.st_uid);
        }
    }
    return result;
}

bool CDeviceAccess::IsTerminal(const QString& strDevice)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the terminal from
    // becoming this process's controlling one.
    const int nDescriptor = ::open(strDevice.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nDescriptor < 0)
        return true;
    const bool bTerminal = ::isatty(nDescriptor) != 0;
    ::close(nDescriptor);
    return bTerminal;
}
