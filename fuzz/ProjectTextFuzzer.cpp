// libFuzzer target for the project-text reader, whose input comes from
// e-mail and version control. Besides not crashing, a refused text must
// leave the project alone and name a line of the text, and an accepted one
// must export and import back to the same project and survive a trip
// through the project file.
#include "LanguageState.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ProjectText.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// Unlike the default in its font, so that a refused import that touched
// the project shows.
CProject Untouched()
{
    CProject project;
    project.m_lfKeyLabel.SetFaceName("Untouched");
    project.m_keys[4].m_strCommand = "kept";
    return project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray text(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    CProject imported = Untouched();
    const CProjectTextResult result = CProjectText::Import(text, imported);
    if (!result.Succeeded()) {
        Require(imported == Untouched());
        Require(result.m_nLine >= 1 && result.m_nLine <= text.count('\n') + 1);
        Require(!CProjectResultText::Message(result, CLanguageState::Current()).isEmpty());
        return 0;
    }

    CProject again;
    Require(CProjectText::Import(CProjectText::Export(imported), again).Succeeded());
    Require(again == imported);

    QBuffer file;
    file.open(QIODevice::ReadWrite);
    Require(CProjectFile::Write(file, imported).Succeeded());
    file.seek(0);
    CProject readBack;
    Require(CProjectFile::Read(file, readBack).Succeeded());
    Require(readBack == imported);
    return 0;
}
