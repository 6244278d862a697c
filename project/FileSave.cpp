#include "FileSave.h"

#include "DurableFile.h"
#include "FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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
        const std::optional<QString> strTarget = CFileKind::LinkTarget(strHop);
        if (!strTarget)
            return false;
        strHop = QDir::cleanPath(QFileInfo(*strTarget).isAbsolute()
                                     ? *strTarget
                                     : QFileInfo(strHop).absolutePath() + QLatin1Char('/') + *strTarget);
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
    if (QString strReason; !CDurableFile::FolderTakesNewFile(target.absolutePath(), strReason))
        return Outcome(Fault::CannotCreate, strReason, target.exists());
    return Outcome(Fault::None, {}, target.exists());
}

CFileSave::Result CFileSave::Save(const QString& strPath, const QByteArray& bytes)
{
    if (const std::optional<Result> refused = Refusal(strPath))
        return *refused;
    const std::optional<CDurableFile::Ownership> earlier = CDurableFile::OwnershipOf(strPath);
    const bool bEarlierFile = earlier.has_value();
    // Unbuffered, so that every write the system refuses (a full disk, a
    // file-size limit) fails here with its reason; a buffered flush at
    // commit() would lose both.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome(Fault::CannotCreate, file.errorString(), bEarlierFile);
    if (earlier)
        CDurableFile::Keep(file.handle(), *earlier);
    QString strSyncReason;
    if (!WriteAll(file, bytes) || !CDurableFile::Sync(file.handle(), strSyncReason)) {
        const QString strReason = strSyncReason.isEmpty() ? file.errorString() : strSyncReason;
        file.cancelWriting();
        return Outcome(Fault::WriteFailed, strReason, bEarlierFile);
    }
    if (!file.commit())
        return Outcome(Fault::WriteFailed, file.errorString(), bEarlierFile);
    return Outcome(Fault::None, {}, bEarlierFile);
}
