#include "FileOpen.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Result = CFileOpen::Result;
using Fault = CFileOpen::Fault;

Result CannotOpen(const QString& strReason)
{
    return {Fault::CannotOpen, strReason};
}

// Non-blocking, so that not even a FIFO swapped in after the look at the
// name can hold the open.
Result SystemFault(int nErrno)
{
    return CannotOpen(QString::fromLocal8Bit(std::strerror(nErrno)));
}

Result OpenRegularFile(QFile& file)
{
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return SystemFault(EISDIR);
    if (info.exists() && !info.isFile())
        return {Fault::NotRegularFile, {}};
    const int nHandle = ::open(QFile::encodeName(file.fileName()).constData(),
                               O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nHandle < 0)
        return SystemFault(errno);
    struct stat status{};
    if (::fstat(nHandle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(nHandle);
        return S_ISDIR(status.st_mode) ? SystemFault(EISDIR) : Result{Fault::NotRegularFile, {}};
    }
    ::fcntl(nHandle, F_SETFL, ::fcntl(nHandle, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(nHandle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(nHandle);
        return CannotOpen(file.errorString());
    }
    return {};
}

} // namespace

CFileOpen::Result CFileOpen::ForReading(QFile& file, Accept accept)
{
    if (accept == Accept::RegularFileOnly)
        return OpenRegularFile(file);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen(file.errorString());
    return {};
}
