#include "ProjectFile.h"

#include "ArchiveReader.h"
#include "ArchiveWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace {

using Fault = CProjectResult::Fault;

constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kKeySchema = 1;
constexpr char kKeyClassName[] = "CMainButton";
// Longer class names are refused before they are read.
constexpr quint16 kClassNameLimit = 64;

CProjectResult Outcome(Fault fault, const QString& strFile = {})
{
    CProjectResult result;
    result.m_fault = fault;
    result.m_strFile = strFile;
    return result;
}

// Some file systems report a lack of room only when the data is forced out.
bool SyncToDisk(QSaveFile& file, QString& strReason)
{
#ifdef Q_OS_UNIX
    const int nHandle = file.handle();
    if (nHandle < 0 || ::fsync(nHandle) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    strReason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
#else
    Q_UNUSED(file);
    Q_UNUSED(strReason);
    return true;
#endif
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

void ReadLogFont(CArchiveReader& reader, CLogFont& font)
{
    reader.ReadInt32(font.lfHeight);
    reader.ReadInt32(font.lfWidth);
    reader.ReadInt32(font.lfEscapement);
    reader.ReadInt32(font.lfOrientation);
    reader.ReadInt32(font.lfWeight);
    reader.ReadUInt8(font.lfItalic);
    reader.ReadUInt8(font.lfUnderline);
    reader.ReadUInt8(font.lfStrikeOut);
    reader.ReadUInt8(font.lfCharSet);
    reader.ReadUInt8(font.lfOutPrecision);
    reader.ReadUInt8(font.lfClipPrecision);
    reader.ReadUInt8(font.lfQuality);
    reader.ReadUInt8(font.lfPitchAndFamily);
    QByteArray face;
    if (reader.ReadBytes(CLogFont::kFaceSize, face))
        std::copy(face.cbegin(), face.cend(), font.lfFaceName.begin());
}

void WriteLogFont(CArchiveWriter& writer, const CLogFont& font)
{
    writer.WriteInt32(font.lfHeight);
    writer.WriteInt32(font.lfWidth);
    writer.WriteInt32(font.lfEscapement);
    writer.WriteInt32(font.lfOrientation);
    writer.WriteInt32(font.lfWeight);
    writer.WriteUInt8(font.lfItalic);
    writer.WriteUInt8(font.lfUnderline);
    writer.WriteUInt8(font.lfStrikeOut);
    writer.WriteUInt8(font.lfCharSet);
    writer.WriteUInt8(font.lfOutPrecision);
    writer.WriteUInt8(font.lfClipPrecision);
    writer.WriteUInt8(font.lfQuality);
    writer.WriteUInt8(font.lfPitchAndFamily);
    writer.WriteBytes(QByteArray(font.lfFaceName.data(), CLogFont::kFaceSize));
}

// The tag, schema and name that introduce the key records. A foreign tag is
// a bad format; the name is checked before the schema.
void ReadClassDescription(CArchiveReader& reader)
{
    quint16 nTag = 0;
    if (!reader.ReadUInt16(nTag))
        return;
    if (nTag != kNewClassTag)
        return reader.Reject(Fault::BadFormat);
    quint16 nSchema = 0;
    quint16 nNameLength = 0;
    if (!reader.ReadUInt16(nSchema) || !reader.ReadUInt16(nNameLength))
        return;
    if (nNameLength >= kClassNameLimit)
        return reader.Reject(Fault::UnexpectedClass);
    QByteArray strName;
    if (!reader.ReadBytes(nNameLength, strName))
        return;
    if (strName != kKeyClassName)
        return reader.Reject(Fault::UnexpectedClass);
    if (nSchema != kKeySchema)
        reader.Reject(Fault::WrongSchema);
}

void WriteClassDescription(CArchiveWriter& writer)
{
    const QByteArray strName(kKeyClassName);
    writer.WriteUInt16(kNewClassTag);
    writer.WriteUInt16(kKeySchema);
    writer.WriteUInt16(quint16(strName.size()));
    writer.WriteBytes(strName);
}

void ReadKeyRecord(CArchiveReader& reader, CKeyRecord& key)
{
    reader.ReadString(key.m_strLabel);
    reader.ReadString(key.m_strCommand);
    reader.ReadString(key.m_strCommand2);
    reader.ReadInt32(key.m_nBaudIndex);
    reader.ReadString(key.m_strKeyNo);
    reader.ReadInt32(key.m_nGroup);
}

void WriteKeyRecord(CArchiveWriter& writer, const CKeyRecord& key)
{
    writer.WriteString(key.m_strLabel);
    writer.WriteString(key.m_strCommand);
    writer.WriteString(key.m_strCommand2);
    writer.WriteInt32(key.m_nBaudIndex);
    writer.WriteString(key.m_strKeyNo);
    writer.WriteInt32(key.m_nGroup);
}

} // namespace

CProjectResult CProjectFile::Read(QIODevice& device, CProject& project)
{
    if (!device.isSequential() && device.size() > CProject::kLargestSize)
        return Outcome(Fault::TooLarge);
    CArchiveReader reader(device, CProject::kLargestSize);
    CProject loaded;
    ReadLogFont(reader, loaded.m_lfKeyLabel);
    reader.ReadUInt32(loaded.m_crKeyLabel);
    ReadClassDescription(reader);
    for (CKeyRecord& key : loaded.m_keys)
        ReadKeyRecord(reader, key);
    if (reader.Fault() == Fault::None)
        project = std::move(loaded);
    return Outcome(reader.Fault());
}

CProjectResult CProjectFile::Write(QIODevice& device, const CProject& project)
{
    CArchiveWriter writer(device);
    WriteLogFont(writer, project.m_lfKeyLabel);
    writer.WriteUInt32(project.m_crKeyLabel);
    WriteClassDescription(writer);
    for (const CKeyRecord& key : project.m_keys)
        WriteKeyRecord(writer, key);
    return Outcome(writer.Failed() ? Fault::WriteFailed : Fault::None);
}

CProjectResult CProjectFile::LoadProject(const QString& strPath, CProject& project)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome(Fault::CannotOpen, strPath);
    CProjectResult result = Read(file, project);
    result.m_strFile = strPath;
    return result;
}

CProjectResult CProjectFile::SaveProject(const QString& strPath, const CProject& project)
{
    // Replacing a device or a pipe with a file would break whatever uses it
    // (as root, /dev/null itself); a link to a regular file is followed.
    const QFileInfo target(strPath);
    if (target.exists() && !target.isFile() && !target.isDir())
        return Outcome(Fault::NotRegularFile, strPath);
    QBuffer staged;
    staged.open(QIODevice::WriteOnly);
    CProjectResult result = Write(staged, project);
    result.m_strFile = strPath;
    if (!result.Succeeded())
        return result;
    // Unbuffered, so that every write the system refuses (a full disk, a
    // file-size limit) fails here with its reason; a buffered flush at
    // commit() would lose both.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.m_fault = Fault::CannotCreate;
        result.m_strReason = file.errorString();
        return result;
    }
    QString strSyncReason;
    if (!WriteAll(file, staged.data()) || !SyncToDisk(file, strSyncReason)) {
        result.m_fault = Fault::WriteFailed;
        result.m_strReason = strSyncReason.isEmpty() ? file.errorString() : strSyncReason;
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.m_fault = Fault::WriteFailed;
        result.m_strReason = file.errorString();
    }
    return result;
}
