/*
 * Finds out who holds a serial device, in two ways. LiveHolder looks for lock files under the
 * names the device may be locked by, reads a process id from each and removes those whose process
 * is gone. OtherOpener asks the kernel instead, first for a flock, then for a process that has the
 * device open. Both return nothing when they find no holder; a holder with id 0 stands for a lock
 * file whose owner could not be read.
 */
#include "SerialLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <cstring>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Far more than a lock file holds; a bigger one is no lock file we know.
constexpr qint64 kLockFileLimit = 128;
constexpr qsizetype kBinaryPidSize = sizeof(qint32);
const QString kDevPrefix = QStringLiteral("/dev/");
const QString kLockPrefix = QStringLiteral("LCK..");


// /dev/pts/3 is locked as LCK..pts_3 by Qt and lockdev, as LCK..3 by the
// programs that take the base name.
void AddNames(QStringList& names, const QString& strPath)
{
    const QString strBase = QFileInfo(strPath).fileName();
    if (!strBase.isEmpty() && !names.contains(strBase))
        names << strBase;
    if (strPath.startsWith(kDevPrefix)) {
        QString strRelative = strPath.mid(kDevPrefix.size());
        strRelative.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (!names.contains(strRelative))
            names << strRelative;
    }
}

// Only the first line counts, and padding is dropped: "      4711\n" gives 4711. Text that is no
// positive number gives nothing.
std::optional<qint64> AsciiPid(const QByteArray& contents)
{
    const QByteArray strFirst = contents.left(contents.indexOf('\n')).trimmed();
    bool bOk = false;
    const qint64 nPid = strFirst.toLongLong(&bOk);
    return bOk && nPid > 0 ? std::optional<qint64>(nPid) : std::nullopt;
}

// The holder of a flock on the device, as /proc/locks lists it:
// "1: FLOCK  ADVISORY  WRITE 4711 00:19:7 0 EOF", the file as
// major:minor:inode of its file system.
std::optional<qint64> FlockHolder(const QString& strCanonicalDevice)
{
    struct stat info{};
    if (::stat(strCanonicalDevice.toLocal8Bit().constData(), &info) != 0)
        return std::nullopt;
    // Device numbers are hexadecimal with at least two digits, the inode is decimal: major 0,
    // minor 25, inode 7 become 00:19:7.
    const QString strFile = QStringLiteral("%1:%2:%3")
                                .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(info.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // With runs of blanks collapsed, the id is field 4 and the file field 5. A process still
        // waiting for the lock has "->" in field 1 and so does not match.
        if (fields.size() > 5 && fields.at(1) == "FLOCK" && QString::fromLatin1(fields.at(5)) == strFile)
            return fields.at(4).toLongLong();
    }
    return std::nullopt;
}

} // namespace

QStringList CSerialLock::LockNames(const QString& strDevice)
{
    QStringList names;
    AddNames(names, strDevice);
    const QString strTarget = QFileInfo(strDevice).canonicalFilePath();
    if (!strTarget.isEmpty())
        AddNames(names, strTarget);
    for (QString& strName : names)
        strName.prepend(kLockPrefix);
    return names;
}

std::optional<qint64> CSerialLock::LockPid(const QByteArray& contents)
{
    // Size alone tells the two formats apart: exactly four bytes are copied as an id in the
    // machine's own byte order.
    if (contents.size() == kBinaryPidSize) {
        qint32 nPid = 0;
        std::memcpy(&nPid, contents.constData(), sizeof nPid);
        return nPid > 0 ? std::optional<qint64>(nPid) : std::nullopt;
    }
    return AsciiPid(contents);
}

bool CSerialLock::IsProcessAlive(qint64 nPid)
{
    // kill would take zero or a negative id for a process group, and the cast could turn one too
    // large into another process's id.
    if (nPid <= 0 || nPid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 is not delivered, it only tests for the process; EPERM means that it exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM;
}

QString CSerialLock::ProcessName(qint64 nPid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(nPid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readLine(kLockFileLimit).trimmed());
}

std::optional<CSerialLock::CHolder> CSerialLock::LiveHolder(const QString& strDevice)
{
    QStringList seen;
    for (const QString& strDirectory : LockDirectories()) {
        const QString strCanonical = QFileInfo(strDirectory).canonicalFilePath();
        // One directory may be a link to the other, so resolved paths are compared and each is
        // searched once; one that does not exist is passed over.
        if (strCanonical.isEmpty() || seen.contains(strCanonical))
            continue;
        seen << strCanonical;
        for (const QString& strName : LockNames(strDevice)) {
            const QString strLockFile = QDir(strCanonical).filePath(strName);
            QFile lock(strLockFile);
            if (!lock.exists())
                continue;
            // A lock file we cannot read or understand is still someone's.
            if (!lock.open(QIODevice::ReadOnly))
                return CHolder{0, {}, strLockFile};
            const std::optional<qint64> nPid = LockPid(lock.read(kLockFileLimit));
            lock.close();
            if (!nPid)
                return CHolder{0, {}, strLockFile};
            if (IsProcessAlive(*nPid))
                return CHolder{*nPid, ProcessName(*nPid), strLockFile};
            // A stale file does not end the search, as a live process may hold the device under
            // another name.
            QFile::remove(strLockFile);
        }
    }
    return std::nullopt;
}

// The path has to be canonical, because it is compared with the resolved path the kernel shows for
// each open descriptor.
std::optional<CSerialLock::CHolder> CSerialLock::OtherOpener(const QString& strCanonicalDevice)
{
    if (const std::optional<qint64> nFlockHolder = FlockHolder(strCanonicalDevice); nFlockHolder && *nFlockHolder > 0)
        return CHolder{*nFlockHolder, ProcessName(*nFlockHolder), {}};
    // This process is left out, since a caller may have the device open itself while asking who
    // else does.
    const QString strSelf = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& strPid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool bNumber = false;
        const qint64 nPid = strPid.toLongLong(&bNumber);
        if (!bNumber || strPid == strSelf)
            continue;
        const QDir fds(proc.filePath(strPid + QStringLiteral("/fd")));
        // Folders of processes we may not inspect list nothing, so their hold on the device goes
        // unseen here.
        for (const QString& strFd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(strFd)).symLinkTarget() == strCanonicalDevice)
                return CHolder{nPid, ProcessName(nPid), {}};
        }
    }
    return std::nullopt;
}

QStringList CSerialLock::LockDirectories()
{
    return {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
}
