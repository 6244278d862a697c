#include "PanelKeys.h"

namespace {

constexpr std::array<CPanelKeys::Key, CPanelKeys::kCount> kKeys = {{
    {"1", "01", 1},    {"2", "02", 2},    {"3", "03", 3},    {"4", "04", 4},
    {"5", "05", 5},    {"6", "06", 6},    {"7", "07", 7},    {"8", "08", 8},
    {"9", "09", 9},    {"10", "10", 10},  {"11", "11", 11},  {"12", "12", 12},
    {"13", "13", 13},  {"14", "14", 14},  {"15", "15", 15},  {"16", "16", 16},
    {"17", "17", 17},  {"18", "18", 18},  {"19", "19", 19},  {"-", "20", 20},
    {"+", "21", 21},   {"27", "27", 27},  {"28", "28", 28},
}};

constexpr qint32 kCreationGroup = 1;

} // namespace

const std::array<CPanelKeys::Key, CPanelKeys::kCount>& CPanelKeys::Table()
{
    return kKeys;
}

std::array<CKeyRecord, CPanelKeys::kCount> CPanelKeys::DefaultRecords()
{
    std::array<CKeyRecord, kCount> records;
    for (int i = 0; i < kCount; ++i)
        records[i].AssignKey(kKeys[i].pszCaption, kKeys[i].pszKeyNo, kCreationGroup);
    return records;
}
