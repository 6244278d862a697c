// libFuzzer target for the project-file reader. Besides not crashing, every
// input must give the same outcome through a random-access and a pipe-like
// device, and whatever is accepted must survive a rewrite and a trip
// through the text form unchanged (or, where a command holds ";", be refused
// by the text form for it).
#include "ProjectFile.h"
#include "ProjectText.h"
#include "SequentialDevice.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kPipePiece = 1000;

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

CProjectResult ReadBuffer(const QByteArray& bytes, CProject& project)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // Unbuffered spares every run the allocation of a read buffer.
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return CProjectFile::Read(buffer, project);
}

QByteArray Written(const CProject& project)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Require(CProjectFile::Write(buffer, project).Succeeded());
    return buffer.data();
}

bool HoldsLineEnd(const CProject& project)
{
    for (const CKeyRecord& key : project.m_keys) {
        if (key.m_strCommand.contains(';') || key.m_strCommand2.contains(';'))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    CProject fromBuffer;
    const CProjectResult result = ReadBuffer(bytes, fromBuffer);

    CProject fromPipe;
    CSequentialDevice pipe(bytes, kPipePiece);
    pipe.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    Require(CProjectFile::Read(pipe, fromPipe).m_fault == result.m_fault);
    Require(fromPipe == fromBuffer);
    if (!result.Succeeded()) {
        Require(fromBuffer == CProject());
        return 0;
    }

    const QByteArray rewritten = Written(fromBuffer);
    CProject readBack;
    Require(ReadBuffer(rewritten, readBack).Succeeded());
    Require(readBack == fromBuffer);

    CProject imported;
    const CProjectTextResult textResult = CProjectText::Import(CProjectText::Export(fromBuffer), imported);
    if (HoldsLineEnd(fromBuffer)) {
        Require(textResult.m_fault == CProjectTextResult::Fault::LineEnd);
        return 0;
    }
    Require(textResult.Succeeded());
    Require(Written(imported) == rewritten);
    return 0;
}
