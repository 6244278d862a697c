#pragma once

#include "KeyRecord.h"
#include "LogFont.h"
#include "PanelKeys.h"

#include <QtGlobal>

#include <array>

class CLanguageState;

// Everything a project file holds: the key-label font and colour and the
// records of the 23 keys in panel order.
struct CProject
{
    // No project comes near this size, as a file or as text: 23 records of a
    // few short texts take well under a kilobyte. Readers stop at it, so a
    // damaged file or an endless pipe cannot take all memory.
    static constexpr qint64 kLargestSize = 16 * 1024 * 1024;

    CLogFont m_lfKeyLabel = CLogFont::KeyLabelDefault();
    ColorRef m_crKeyLabel = MakeColorRef(0, 0, 0);
    std::array<CKeyRecord, CPanelKeys::kCount> m_keys = CPanelKeys::DefaultRecords();

    // Whether the user could tell the two apart: in the label font or
    // colour, or in what the key dialog shows and lets them change of a key.
    bool IsSameToTheUser(const CProject& other) const;
    // The project with the labels the language decides (the baud-rate
    // keys'), as the keys show it and as it is saved.
    CProject WithShownLabels(const CLanguageState& language) const;

    friend bool operator==(const CProject&, const CProject&) = default;
};
