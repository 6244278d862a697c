#include "SerialLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <limits>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Far more than a lock file holds; a bigger one is no lock file we know.
constexpr qint64 kLockFileLimit = 128;
constexpr qsizetype kBinaryPidSize = sizeof(qint32);
// /proc/PID/stat up to its state field: the command name is at most 16 bytes.
constexpr qint64 kStatHeadLimit = 128;
// A lock file replaced while we remove it as stale is read again, this often.
constexpr int kStaleRemovalTries = 3;
const QString kDevPrefix = QStringLiteral("/dev/");
const QString kLockPrefix = QStringLiteral("LCK..");

struct CLockContents
{
    QByteArray m_bytes;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
};

enum class Removal { Removed, Replaced, Refused };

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

// The first line as a decimal number (a sign and blanks allowed); nothing
// when it is none. Text holds no zero byte, while a binary pid always does
// (its high byte, pids being far below 2^24).
std::optional<qint64> DecimalNumber(const QByteArray& contents)
{
    if (contents.contains('\0'))
        return std::nullopt;
    const qsizetype nEnd = contents.indexOf('\n');
    const QByteArray strFirst = (nEnd < 0 ? contents : contents.first(nEnd)).trimmed();
    bool bOk = false;
    const qint64 nNumber = strFirst.toLongLong(&bOk, 10);
    return bOk ? std::optional<qint64>(nNumber) : std::nullopt;
}

// The lock file's bytes, when it is a regular file of a lock file's size.
// The world-writable lock folder may hold anything under the name: a link
// is not followed and a FIFO is not waited on.
std::optional<CLockContents> ReadLockFile(const QString& strLockFile)
{
    const int fd = ::open(QFile::encodeName(strLockFile).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLockFileLimit)
        return std::nullopt;
    CLockContents contents{QByteArray(kLockFileLimit + 1, Qt::Uninitialized), info.st_dev, info.st_ino};
    qsizetype nRead = 0;
    while (nRead < contents.m_bytes.size()) {
        const ssize_t nPiece = ::read(fd, contents.m_bytes.data() + nRead, contents.m_bytes.size() - nRead);
        if (nPiece < 0 && errno == EINTR)
            continue;
        if (nPiece < 0)
            return std::nullopt;
        if (nPiece == 0)
            break;
        nRead += nPiece;
    }
    if (nRead > kLockFileLimit)
        return std::nullopt;
    contents.m_bytes.truncate(nRead);
    return contents;
}

// Whether this user may remove the file from its folder (a sticky folder
// such as /run/lock lets only the owner remove it).
bool MayRemove(const QString& strLockFile)
{
    if (::geteuid() == 0)
        return true;
    const QByteArray strFolder = QFile::encodeName(QFileInfo(strLockFile).absolutePath());
    struct stat folder{};
    struct stat file{};
    if (::access(strFolder.constData(), W_OK | X_OK) != 0 || ::stat(strFolder.constData(), &folder) != 0
        || ::lstat(QFile::encodeName(strLockFile).constData(), &file) != 0)
        return false;
    return (folder.st_mode & S_ISVTX) == 0 || file.st_uid == ::geteuid() || folder.st_uid == ::geteuid();
}

// Removes the stale lock file that was read as contents, unless another
// program has put its own in its place meanwhile.
Removal RemoveStale(const QString& strLockFile, const CLockContents& contents)
{
    const QByteArray strPath = QFile::encodeName(strLockFile);
    struct stat now{};
    if (::lstat(strPath.constData(), &now) != 0)
        return errno == ENOENT ? Removal::Removed : Removal::Refused;
    if (now.st_dev != contents.m_nDevice || now.st_ino != contents.m_nInode)
        return Removal::Replaced;
    if (::unlink(strPath.constData()) == 0 || errno == ENOENT)
        return Removal::Removed;
    return Removal::Refused;
}

CSerialLock::CHolder KeptLock(const QString& strLockFile)
{
    return CSerialLock::CHolder{0, {}, strLockFile, MayRemove(strLockFile)};
}

// Who the lock file holds the port for; nothing when there is no lock file
// or it was stale and is gone now. A lock file whose holder cannot be told
// for sure is someone's, and stays.
std::optional<CSerialLock::CHolder> InspectLockFile(const QString& strLockFile)
{
    for (int nTry = 0; nTry < kStaleRemovalTries; ++nTry) {
        struct stat link{};
        if (::lstat(QFile::encodeName(strLockFile).constData(), &link) != 0)
            return std::nullopt;
        const std::optional<CLockContents> contents = ReadLockFile(strLockFile);
        const std::optional<qint64> nPid = contents ? CSerialLock::LockPid(contents->m_bytes) : std::nullopt;
        if (!nPid)
            return KeptLock(strLockFile);
        if (CSerialLock::IsProcessAlive(*nPid))
            return CSerialLock::CHolder{*nPid, CSerialLock::ProcessName(*nPid), strLockFile, false};
        switch (RemoveStale(strLockFile, *contents)) {
        case Removal::Removed: return std::nullopt;
        case Removal::Refused: return CSerialLock::CHolder{0, {}, strLockFile, false};
        case Removal::Replaced: break;
        }
    }
    return KeptLock(strLockFile);
}

bool IsZombie(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "4711 (name) Z ...": the name may hold blanks and parentheses.
    const QByteArray strHead = stat.read(kStatHeadLimit);
    const qsizetype nNameEnd = strHead.lastIndexOf(')');
    if (nNameEnd < 0 || nNameEnd + 2 >= strHead.size())
        return false;
    const char chState = strHead.at(nNameEnd + 2);
    return chState == 'Z' || chState == 'X';
}

// The holder of a flock on the device, as /proc/locks lists it:
// "1: FLOCK  ADVISORY  WRITE 4711 00:19:7 0 EOF", the file as
// major:minor:inode of its file system.
std::optional<qint64> FlockHolder(const QString& strCanonicalDevice)
{
    struct stat info{};
    if (::stat(strCanonicalDevice.toLocal8Bit().constData(), &info) != 0)
        return std::nullopt;
    const QString strFile = QStringLiteral("%1:%2:%3")
                                .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(info.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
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
    if (const std::optional<qint64> nNumber = DecimalNumber(contents)) {
        const bool bCanBePid = *nNumber > 0 && *nNumber <= std::numeric_limits<pid_t>::max();
        return bCanBePid ? nNumber : std::nullopt;
    }
    // A binary pid always holds a zero byte; four letters are no pid.
    if (contents.size() == kBinaryPidSize && contents.contains('\0')) {
        qint32 nPid = 0;
        std::memcpy(&nPid, contents.constData(), sizeof nPid);
        return nPid > 0 ? std::optional<qint64>(nPid) : std::nullopt;
    }
    return std::nullopt;
}

bool CSerialLock::IsProcessAlive(qint64 nPid)
{
    if (nPid <= 0 || nPid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(nPid), 0) != 0 && errno != EPERM)
        return false;
    return !IsZombie(nPid);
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
        if (strCanonical.isEmpty() || seen.contains(strCanonical))
            continue;
        seen << strCanonical;
        for (const QString& strName : LockNames(strDevice)) {
            if (std::optional<CHolder> holder = InspectLockFile(QDir(strCanonical).filePath(strName)))
                return holder;
        }
    }
    return std::nullopt;
}

std::optional<CSerialLock::CHolder> CSerialLock::OtherOpener(const QString& strCanonicalDevice)
{
    if (const std::optional<qint64> nFlockHolder = FlockHolder(strCanonicalDevice); nFlockHolder && *nFlockHolder > 0)
        return CHolder{*nFlockHolder, ProcessName(*nFlockHolder), {}, false};
    const QString strSelf = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& strPid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool bNumber = false;
        const qint64 nPid = strPid.toLongLong(&bNumber);
        if (!bNumber || strPid == strSelf)
            continue;
        const QDir fds(proc.filePath(strPid + QStringLiteral("/fd")));
        for (const QString& strFd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(strFd)).symLinkTarget() == strCanonicalDevice)
                return CHolder{nPid, ProcessName(nPid), {}, false};
        }
    }
    return std::nullopt;
}

QStringList CSerialLock::LockDirectories()
{
    return {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
}
