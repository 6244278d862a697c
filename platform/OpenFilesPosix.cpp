/*
 * Reads and raises the process's descriptor limit, counts the descriptors in use, and recognises
 * exhaustion from an error number, from its wording or by trying to obtain one more.
 */
#include "OpenFiles.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long AsLong(rlim_t nLimit)
{
    // Clamped because rlim_t is unsigned: a value above LONG_MAX could turn negative in the cast.
    return nLimit == RLIM_INFINITY || nLimit > rlim_t(LONG_MAX) ? LONG_MAX : long(nLimit);
}

} // namespace

long COpenFiles::RaiseLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return Limit();
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // Some systems cap the soft limit below an unlimited hard one.
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0 && limit.rlim_max == RLIM_INFINITY) {
            // sysconf gives a finite figure to try in place of the unlimited one.
            raised.rlim_cur = rlim_t(::sysconf(_SC_OPEN_MAX));
            ::setrlimit(RLIMIT_NOFILE, &raised);
        }
    }
    // Read back rather than assumed, so a refused setrlimit still yields the limit in force.
    return Limit();
}

long COpenFiles::Limit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return LONG_MAX;
    return AsLong(limit.rlim_cur);
}

long COpenFiles::InUse()
{
    // The listing's own descriptor is among those it counts.
    const qsizetype nListed = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    // Five entries listed mean four in use. An empty list means the folder could not be read, and
    // gives 0 instead of -1.
    return nListed > 0 ? long(nListed) - 1 : 0;
}

bool COpenFiles::IsExhaustion(int nError)
{
    return nError == EMFILE || nError == ENFILE;
}

bool COpenFiles::IsExhaustionText(const QString& strSystem)
{
    return strSystem == QString::fromLocal8Bit(std::strerror(EMFILE))
        || strSystem == QString::fromLocal8Bit(std::strerror(ENFILE));
}

bool COpenFiles::Exhausted()
{
    // Duplicating an open descriptor needs a free slot but no path, and so tests the limit with
    // little else that can fail.
    const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    if (IsExhaustion(errno))
        return true;
    // Standard error may be closed; /dev/null tells as well.
    const int fdNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Any other failure, such as a missing /dev/null, says nothing about descriptors and answers
    // false.
    if (fdNull < 0)
        return IsExhaustion(errno);
    ::close(fdNull);
    return false;
}
