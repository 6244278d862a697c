#include "FileSave.h"

#include "InterfaceText.h"
#include "LanguageState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace {

using Fault = CFileSave::Fault;

constexpr int kLinkHopLimit = 40;
const QString kDeviceFolder = QStringLiteral("/dev/");
const QString kProcessFolder = QStringLiteral("/proc/");

QString SystemReason(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

CFileSave::Result Outcome(Fault fault, const QString& strReason = {}, bool bEarlierFile = false)
{
    return {fault, strReason, bEarlierFile};
}

bool IsSystemName(const QString& strAbsolutePath)
{
    return strAbsolutePath.startsWith(kDeviceFolder) || strAbsolutePath.startsWith(kProcessFolder);
}

// /dev/stdout leads through /proc/self/fd to whatever standard output is,
// a regular file too; every hop of a link chain is looked at, not only its end.
bool LeadsToSystemName(const QString& strPath)
{
    QString strHop = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    for (int i = 0; i < kLinkHopLimit; ++i) {
        if (IsSystemName(strHop))
            return true;
        char target[PATH_MAX];
        const ssize_t nLength = ::readlink(QFile::encodeName(strHop).constData(), target, sizeof target - 1);
        if (nLength < 0)
            return false;
        const QString strTarget = QFile::decodeName(QByteArray(target, nLength));
        strHop = QDir::cleanPath(QFileInfo(strTarget).isAbsolute()
                                     ? strTarget
                                     : QFileInfo(strHop).absolutePath() + QLatin1Char('/') + strTarget);
    }
    return false;
}

std::optional<CFileSave::Result> Refusal(const QString& strPath)
{
    if (!CFileSave::IsRepresentable(strPath))
        return Outcome(Fault::NameNotRepresentable);
    // Replacing a device or a pipe with a file would break whatever uses it
    // (as root, /dev/null itself); a link to a regular file is followed.
    const QFileInfo target(strPath);
    if (LeadsToSystemName(strPath) || (target.exists() && !target.isFile() && !target.isDir()))
        return Outcome(Fault::NotRegularFile);
    return std::nullopt;
}

// Some file systems report a lack of room only when the data is forced out.
bool SyncToDisk(QSaveFile& file, QString& strReason)
{
    const int nHandle = file.handle();
    if (nHandle < 0 || ::fsync(nHandle) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    strReason = SystemReason(errno);
    return false;
}

bool WriteAll(QIODevice& device, const QByteArray& bytes)
{
    for (qint64 nDone = 0; nDone < bytes.size();) {
        const qint64 nWritten = device.write(bytes.constData() + nDone, bytes.size() - nDone);
        if (nWritten <= 0)
            return false;
        nDone += nWritten;
    }
    return true;
}

// A save by root over a user's file must not hand the file to root.
void KeepOwnerAndMode(QSaveFile& file, const struct stat& earlier)
{
    const int nHandle = file.handle();
    if (nHandle < 0)
        return;
    if (::geteuid() == 0 && ::fchown(nHandle, earlier.st_uid, earlier.st_gid) != 0)
        return;
    ::fchmod(nHandle, earlier.st_mode & 07777);
}

} // namespace

bool CFileSave::IsRepresentable(const QString& strPath)
{
    return !strPath.contains(QChar::ReplacementCharacter)
        && QFile::decodeName(QFile::encodeName(strPath)) == strPath;
}

CFileSave::Result CFileSave::CheckTarget(const QString& strPath)
{
    if (const std::optional<Result> refused = Refusal(strPath))
        return *refused;
    const QFileInfo target(strPath);
    if (target.isDir())
        return Outcome(Fault::CannotCreate, SystemReason(EISDIR));
    // The new file is made beside the old one, so the folder must take it.
    const QByteArray strFolder = QFile::encodeName(target.absolutePath());
    if (::access(strFolder.constData(), W_OK | X_OK) != 0)
        return Outcome(Fault::CannotCreate, SystemReason(errno), target.exists());
    return Outcome(Fault::None, {}, target.exists());
}

CFileSave::Result CFileSave::Save(const QString& strPath, const QByteArray& bytes)
{
    if (const std::optional<Result> refused = Refusal(strPath))
        return *refused;
    struct stat earlier{};
    const bool bEarlierFile = ::stat(QFile::encodeName(strPath).constData(), &earlier) == 0;
    // Unbuffered, so that every write the system refuses (a full disk, a
    // file-size limit) fails here with its reason; a buffered flush at
    // commit() would lose both.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome(Fault::CannotCreate, file.errorString(), bEarlierFile);
    if (bEarlierFile)
        KeepOwnerAndMode(file, earlier);
    QString strSyncReason;
    if (!WriteAll(file, bytes) || !SyncToDisk(file, strSyncReason)) {
        const QString strReason = strSyncReason.isEmpty() ? file.errorString() : strSyncReason;
        file.cancelWriting();
        return Outcome(Fault::WriteFailed, strReason, bEarlierFile);
    }
    if (!file.commit())
        return Outcome(Fault::WriteFailed, file.errorString(), bEarlierFile);
    return Outcome(Fault::None, {}, bEarlierFile);
}

QString CFileSave::Result::Reason(const CLanguageState& language) const
{
    switch (m_fault) {
    case Fault::NotRegularFile:
        return language.LoadText(CInterfaceText::ProjectNotRegularFile);
    case Fault::NameNotRepresentable:
        return language.LoadText(CInterfaceText::FileNameNotRepresentable);
    case Fault::None:
    case Fault::CannotCreate:
    case Fault::WriteFailed:
        break;
    }
    return m_strReason;
}
