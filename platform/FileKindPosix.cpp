/*
 * Turns one stat call into a kind and an identity, so that paths can be compared without opening
 * what they name. LinkTarget alone looks at the link itself.
 */
#include "FileKind.h"

#include <QFile>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

CFileKind::Kind KindOf(mode_t nMode)
{
    using Kind = CFileKind::Kind;
    if (S_ISREG(nMode))
        return Kind::Regular;
    if (S_ISDIR(nMode))
        return Kind::Directory;
    if (S_ISCHR(nMode))
        return Kind::CharacterDevice;
    if (S_ISFIFO(nMode))
        return Kind::Pipe;
    if (S_ISSOCK(nMode))
        return Kind::Socket;
    return Kind::Other;
}

} // namespace

bool CFileKind::IsSameFile(const CFileKind& other) const
{
    // Inode numbers repeat across file systems, so both numbers must agree. Without the Exists
    // tests two missing files would match, their numbers all being zero.
    return Exists() && other.Exists() && m_nFileSystem == other.m_nFileSystem && m_nFile == other.m_nFile;
}

CFileKind CFileKind::OfPath(const QString& strPath)
{
    struct stat info{};
    if (::stat(QFile::encodeName(strPath).constData(), &info) != 0)
        return {};
    CFileKind kind;
    kind.m_kind = KindOf(info.st_mode);
    // st_rdev is the device the node stands for, whereas st_dev below is the file system the node
    // lies on.
    kind.m_nDevice = kind.m_kind == Kind::CharacterDevice ? quint64(info.st_rdev) : 0;
    kind.m_nFileSystem = quint64(info.st_dev);
    kind.m_nFile = quint64(info.st_ino);
    return kind;
}

std::optional<QString> CFileKind::LinkTarget(const QString& strPath)
{
    char target[PATH_MAX];
    const ssize_t nLength = ::readlink(QFile::encodeName(strPath).constData(), target, sizeof target - 1);
    if (nLength < 0)
        return std::nullopt;
    // readlink writes no terminating zero, so the length it returned has to mark the end.
    return QFile::decodeName(QByteArray(target, nLength));
}
