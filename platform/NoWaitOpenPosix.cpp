/*
 * Opens a path only if it proves to be a regular file, testing by name before the open and by
 * handle after it. The second test is the binding one, as the name may have changed in between.
 */
#include "NoWaitOpen.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Result = CNoWaitOpen::Result;
using Outcome = CNoWaitOpen::Outcome;

Result SystemFault(int nErrno)
{
    return {Outcome::Failed, -1, QString::fromLocal8Bit(std::strerror(nErrno))};
}

} // namespace

CNoWaitOpen::Result CNoWaitOpen::RegularFile(const QString& strPath)
{
    const QFileInfo info(strPath);
    // A directory is reported as Failed with the system's words, not as NotRegularFile.
    if (info.isDir())
        return SystemFault(EISDIR);
    // A name that does not exist passes through, so that the open below supplies the reason.
    if (info.exists() && !info.isFile())
        return {Outcome::NotRegularFile, -1, {}};
    // Non-blocking, so that not even a FIFO swapped in after the look at the
    // name can hold the open.
    const int nHandle = ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nHandle < 0)
        return SystemFault(errno);
    struct stat status{};
    if (::fstat(nHandle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(nHandle);
        // Had fstat failed, status would still be all zeros, which is no directory, and the
        // outcome is NotRegularFile.
        return S_ISDIR(status.st_mode) ? SystemFault(EISDIR) : Result{Outcome::NotRegularFile, -1, {}};
    }
    ::fcntl(nHandle, F_SETFL, ::fcntl(nHandle, F_GETFL) & ~O_NONBLOCK);
    return {Outcome::Opened, nHandle, {}};
}

void CNoWaitOpen::Close(int nHandle)
{
    ::close(nHandle);
}
