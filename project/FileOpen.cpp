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
Result OpenRegularFile(QFile& file)
{
    if (QFileInfo info(file.fileName()); info.exists() && !info.isFile())
        return {Fault::NotRegularFile, {}};
    const int nHandle = ::open(QFile::encodeName(file.fileName()).constData(),
                               O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nHandle < 0)
        return CannotOpen(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status{};
    if (::fstat(nHandle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(nHandle);
        return {Fault::NotRegularFile, {}};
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
