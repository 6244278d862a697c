/*
 * Compares two projects as the user sees them and makes copies labelled in a given language;
 * records are paired by array position, and CPanelKeys decides what counts or shows for a key.
 */
#include "Project.h"

#include <algorithm>

bool CProject::IsSameToTheUser(const CProject& other) const
{
    const auto sameEdits = [](const CKeyRecord& first, const CKeyRecord& second) {
        return CPanelKeys::EditablePart(first) == CPanelKeys::EditablePart(second);
    };
    return m_lfKeyLabel == other.m_lfKeyLabel && m_crKeyLabel == other.m_crKeyLabel
        && std::equal(m_keys.begin(), m_keys.end(), other.m_keys.begin(), sameEdits);
}

CProject CProject::WithShownLabels(const CLanguageState& language) const
{
    CProject shown = *this;
    for (CKeyRecord& record : shown.m_keys)
        record.m_strLabel = CPanelKeys::ShownLabel(record, language);
    return shown;
}
