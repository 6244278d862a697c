/*
 * Holds whole copies of the project: the current one, the one last stored, and the states to undo
 * and redo. Edits pass through Change, which decides whether the state before is kept, while Open
 * and Save both finish in TakeFile. That records the content, path and disk stamp against which
 * IsModified and ChangedOnDisk later compare. Undo and Redo leave the stored copy alone, so going
 * back to the saved state also clears the modified mark.
 */
#include "ProjectDocument.h"

#include "ProjectFile.h"

#include <QFileInfo>

// An index outside the array throws std::out_of_range; a negative one does too, since it becomes a
// huge size_t.
const CKeyRecord& CProjectDocument::Key(int nIndex) const
{
    return m_project.m_keys.at(size_t(nIndex));
}

void CProjectDocument::Change(const CProject& changed)
{
    if (changed == m_project)
        return;
    // A change the user cannot see leaves both stacks as they are, so it does not cost the user
    // the edits still to be redone.
    if (!changed.IsSameToTheUser(m_project)) {
        m_undo.push_back(m_project);
        // The 101st step pushes out the oldest, leaving 100.
        if (m_undo.size() > kUndoLimit)
            m_undo.erase(m_undo.begin());
        m_redo.clear();
    }
    m_project = changed;
    Q_EMIT Changed();
}

void CProjectDocument::ReplaceKey(int nIndex, const CKeyRecord& record)
{
    CProject changed = m_project;
    changed.m_keys.at(size_t(nIndex)) = record;
    Change(changed);
}

void CProjectDocument::SetKeyLabelFont(const CLogFont& font, ColorRef colour)
{
    CProject changed = m_project;
    changed.m_lfKeyLabel = font;
    changed.m_crKeyLabel = colour;
    Change(changed);
}

void CProjectDocument::Undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(m_project);
    m_project = m_undo.back();
    m_undo.pop_back();
    Q_EMIT Changed();
}

void CProjectDocument::Redo()
{
    if (m_redo.empty())
        return;
    // No trimming is needed: Undo and Redo only move a state from one stack to the other, so
    // together they stay within kUndoLimit.
    m_undo.push_back(m_project);
    m_project = m_redo.back();
    m_redo.pop_back();
    Q_EMIT Changed();
}

void CProjectDocument::New()
{
    m_project = CProject();
    m_stored = m_project;
    m_strPath.clear();
    m_stamp = {};
    m_undo.clear();
    m_redo.clear();
    Q_EMIT Changed();
}

CProjectResult CProjectDocument::Open(const QString& strPath)
{
    CProject opened;
    // On the window's thread: a FIFO or a device is refused, never waited for.
    const CProjectResult result = CProjectFile::LoadProject(strPath, opened, CFileOpen::Accept::RegularFileOnly);
    if (result.Succeeded()) {
        m_project = opened;
        m_undo.clear();
        m_redo.clear();
        TakeFile(strPath, opened);
    }
    return result;
}

CProjectResult CProjectDocument::Save(const QString& strPath, const CLanguageState& language)
{
    // The labels go into a copy; m_project keeps its own.
    const CProject saved = m_project.WithShownLabels(language);
    const CProjectResult result = CProjectFile::SaveProject(strPath, saved);
    if (result.Succeeded())
        TakeFile(strPath, saved);
    return result;
}

void CProjectDocument::TakeFile(const QString& strPath, const CProject& stored)
{
    m_stored = stored;
    // Made absolute so that a later change of the working directory does not lead to another file.
    m_strPath = QFileInfo(strPath).absoluteFilePath();
    // Taken after the file was written, so that the program's own save does not look like a change
    // from outside.
    m_stamp = StampOf(m_strPath);
    Q_EMIT Changed();
}

CProjectDocument::DiskStamp CProjectDocument::StampOf(const QString& strPath)
{
    const QFileInfo info(strPath);
    if (!info.exists())
        return {};
    return {info.lastModified(), info.size()};
}

QString CProjectDocument::DisplayName() const
{
    return m_strPath.isEmpty() ? kDefaultName : QFileInfo(m_strPath).fileName();
}

bool CProjectDocument::ChangedOnDisk() const
{
    if (m_strPath.isEmpty())
        return false;
    const DiskStamp now = StampOf(m_strPath);
    // A missing file has size -1 and so counts as unchanged.
    return now.nSize >= 0 && !(now == m_stamp);
}

bool CProjectDocument::IsModified() const
{
    return !m_project.IsSameToTheUser(m_stored);
}
