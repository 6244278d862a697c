#pragma once

#include "KeyRecord.h"
#include "LogFont.h"
#include "PanelKeys.h"

#include <array>

// Everything a project file holds: the key-label font and colour and the
// records of the 23 keys in panel order.
struct CProject
{
    CLogFont m_lfKeyLabel = CLogFont::KeyLabelDefault();
    ColorRef m_crKeyLabel = MakeColorRef(0, 0, 0);
    std::array<CKeyRecord, CPanelKeys::kCount> m_keys = CPanelKeys::DefaultRecords();

    friend bool operator==(const CProject&, const CProject&) = default;
};
