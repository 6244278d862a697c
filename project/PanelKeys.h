#pragma once

#include "KeyRecord.h"

#include <QByteArray>

#include <array>

// The 23 keys of the panel in their fixed order: "01" to "21", then the two
// baud-rate keys "27" and "28". Project files and the upload use this order.
class CPanelKeys
{
public:
    static constexpr int kCount = 23;

    struct Key
    {
        const char* pszCaption;
        const char* pszKeyNo;
        int nControlId;
    };

    static const std::array<Key, kCount>& Table();

    // Every key as the window creates it: caption as label, group 1.
    static std::array<CKeyRecord, kCount> DefaultRecords();
};
