#include "ProjectDocument.h"

#include "ProjectFile.h"

const CKeyRecord& CProjectDocument::Key(int nIndex) const
{
    return m_project.m_keys.at(size_t(nIndex));
}

void CProjectDocument::ReplaceKey(int nIndex, const CKeyRecord& record)
{
    m_project.m_keys.at(size_t(nIndex)) = record;
}

void CProjectDocument::SetKeyLabelFont(const CLogFont& font, ColorRef colour)
{
    m_project.m_lfKeyLabel = font;
    m_project.m_crKeyLabel = colour;
}

CProjectResult CProjectDocument::Open(const QString& strPath)
{
    CProject opened;
    // On the window's thread: a FIFO or a device is refused, never waited for.
    const CProjectResult result = CProjectFile::LoadProject(strPath, opened, CFileOpen::Accept::RegularFileOnly);
    if (result.Succeeded()) {
        m_project = opened;
        m_stored = opened;
    }
    return result;
}

CProjectResult CProjectDocument::Save(const QString& strPath, const CLanguageState& language)
{
    const CProject saved = m_project.WithShownLabels(language);
    const CProjectResult result = CProjectFile::SaveProject(strPath, saved);
    if (result.Succeeded())
        m_stored = saved;
    return result;
}

bool CProjectDocument::IsModified() const
{
    return !m_project.IsSameToTheUser(m_stored);
}
