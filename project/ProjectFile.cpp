/*
 * Turns a project into the bytes of a project file and back. The layout is fixed: 60 bytes of
 * font, the colour, one class description, then 23 key records without a count, so each Write
 * helper must list its fields in the order of its Read twin. Loading opens the file, parses into a
 * temporary project and hands it over only when the reader reports no fault. Saving builds the
 * bytes in memory first and leaves the disk to CFileSave. Failures come back as a CProjectResult,
 * to which the load and save methods add the path.
 */
#include "ProjectFile.h"

#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "BoundedRead.h"
#include "FileSave.h"

#include <QBuffer>
#include <QFile>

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

// Every fault of CFileSave needs its case here: one without would reach the last line and be
// reported as no fault.
Fault SaveFault(CFileSave::Fault fault)
{
    switch (fault) {
    case CFileSave::Fault::None:
        break;
    case CFileSave::Fault::NotRegularFile:
        return Fault::NotRegularFile;
    case CFileSave::Fault::NameNotRepresentable:
        return Fault::NameNotRepresentable;
    case CFileSave::Fault::CannotCreate:
        return Fault::CannotCreate;
    case CFileSave::Fault::WriteFailed:
        return Fault::WriteFailed;
    }
    return Fault::None;
}

// The results of the single number reads are ignored here, since Read asks the reader for its
// fault once at the end.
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

// Five 32-bit numbers, eight single bytes and the 32 face bytes make 60; the face is written
// whole, with what follows its terminator.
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
    // A name of 63 bytes is still read, one of 64 is not; the expected name has 11.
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

// The file keeps both commands together before the rate, unlike the order of the fields in
// CKeyRecord.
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

CProjectResult CProjectFile::CannotOpen(const QFile& file)
{
    // A name that lost bytes is checked first, since the system's reason would then be about
    // another name.
    if (!CFileSave::IsRepresentable(file.fileName()))
        return Outcome(Fault::NameNotRepresentable, file.fileName());
    CProjectResult result = Outcome(Fault::CannotOpen, file.fileName());
    result.m_strReason = file.errorString();
    return result;
}

// Nothing returned means that the file is open and ready to read; otherwise the result already
// names the file.
std::optional<CProjectResult> CProjectFile::OpenRefusal(QFile& file, CFileOpen::Accept accept)
{
    const CFileOpen::Result opened = CFileOpen::ForReading(file, accept);
    switch (opened.m_fault) {
    case CFileOpen::Fault::None:
        return std::nullopt;
    case CFileOpen::Fault::NotRegularFile:
        return Outcome(Fault::NotRegularInput, file.fileName());
    case CFileOpen::Fault::CannotOpen:
        break;
    }
    if (!CFileSave::IsRepresentable(file.fileName()))
        return Outcome(Fault::NameNotRepresentable, file.fileName());
    CProjectResult result = Outcome(Fault::CannotOpen, file.fileName());
    // The reason comes from the open attempt's result, because a refusal by CNoWaitOpen never
    // reaches the QFile's own errorString().
    result.m_strReason = opened.m_strReason;
    return result;
}

CProjectResult CProjectFile::Read(QIODevice& device, CProject& project)
{
    // A sequential device cannot tell its whole size in advance, so for it only the limit given to
    // the reader holds.
    if (!device.isSequential() && device.size() > CProject::kLargestSize)
        return Outcome(Fault::TooLarge);
    CArchiveReader reader(device, CProject::kLargestSize);
    // Parsing fills this copy, so a fault in the tenth record leaves the caller's project as it
    // was.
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
    // The writer remembers its first failure, so asking once after the last field covers them all.
    return Outcome(writer.Failed() ? Fault::WriteFailed : Fault::None);
}

CProjectResult CProjectFile::LoadProject(const QString& strPath, CProject& project, CFileOpen::Accept accept)
{
    QFile file(strPath);
    if (std::optional<CProjectResult> refused = OpenRefusal(file, accept))
        return *refused;
    CProjectResult result = Read(file, project);
    result.m_strFile = strPath;
    return result;
}

CProjectResult CProjectFile::LoadProject(const QString& strPath, CProject& project, QByteArray& bytes,
                                         CFileOpen::Accept accept)
{
    QFile file(strPath);
    if (std::optional<CProjectResult> refused = OpenRefusal(file, accept))
        return *refused;
    // One byte past the limit lets Read tell a file that is too large.
    bytes = CBoundedRead::ReadAtMost(file, CProject::kLargestSize + 1);
    // A buffer is not sequential, so Read sees its size and refuses 16 MiB and one byte as
    // TooLarge before parsing; bytes still holds what was read.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CProjectResult result = Read(buffer, project);
    result.m_strFile = strPath;
    return result;
}

CProjectResult CProjectFile::SaveProject(const QString& strPath, const CProject& project)
{
    // The whole project is built in memory, so a failure in Write returns before the target is
    // touched.
    QBuffer staged;
    staged.open(QIODevice::WriteOnly);
    CProjectResult result = Write(staged, project);
    result.m_strFile = strPath;
    if (!result.Succeeded())
        return result;
    const CFileSave::Result saved = CFileSave::Save(strPath, staged.data());
    result.m_fault = SaveFault(saved.m_fault);
    result.m_strReason = saved.m_strReason;
    result.m_bEarlierFile = saved.m_bEarlierFile;
    return result;
}
