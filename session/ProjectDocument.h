#pragma once

#include "Project.h"
#include "ProjectResult.h"

#include <QString>

class CLanguageState;

// The project the window shows and edits: the keys' records and the label
// font and colour, with what was last opened or saved beside it. The keys
// paint from it and hand edited records back to it, Open, Save and Upload
// take and replace it. It knows whether the user has changed anything since
// the last Open or Save, so that only then is there something to lose.
class CProjectDocument
{
public:
    const CProject& Project() const { return m_project; }
    // The record of the key at this position in panel order.
    const CKeyRecord& Key(int nIndex) const;

    // The record the key dialog hands back for that key.
    void ReplaceKey(int nIndex, const CKeyRecord& record);
    void SetKeyLabelFont(const CLogFont& font, ColorRef colour);

    // Reads the project file into the keys and the label font; a file that
    // is rejected changes nothing.
    CProjectResult Open(const QString& strPath);
    // Saves with the labels the language decides, and on success takes that
    // as what was saved.
    CProjectResult Save(const QString& strPath, const CLanguageState& language);

    // The user could tell the project from the one last opened or saved (at
    // start, the keys as created). What no edit of the user reaches, such as
    // the language's labels or a field the key dialog normalises, does not
    // count.
    bool IsModified() const;

private:
    CProject m_project;
    CProject m_stored;
};
