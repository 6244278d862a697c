/*
 * Answers what a panel key is and what follows from it, using two constant tables searched by key
 * number. kKeys gives the kind of the 23 keys; kPanelPairs gives the numbers under which the
 * two-command keys store their commands, and two of these, 22 and 23, are no keys. The kind then
 * decides the dialog, the label shown and the fields that EditablePart keeps. New records draw on
 * the same tables and take the baud-rate labels from the current language.
 */
#include "PanelKeys.h"

#include "LanguageState.h"

namespace {

using Kind = CPanelKeys::Kind;

// Position and number part ways after "21": position 20 holds "21", but position 21 holds "27".
constexpr std::array<CPanelKeys::Key, CPanelKeys::kCount> kKeys = {{
    {"1", "01", Kind::Ordinary},   {"2", "02", Kind::Ordinary},       {"3", "03", Kind::Ordinary},
    {"4", "04", Kind::Ordinary},   {"5", "05", Kind::Ordinary},       {"6", "06", Kind::Ordinary},
    {"7", "07", Kind::Ordinary},   {"8", "08", Kind::Ordinary},       {"9", "09", Kind::Ordinary},
    {"10", "10", Kind::Ordinary},  {"11", "11", Kind::Ordinary},      {"12", "12", Kind::Ordinary},
    {"13", "13", Kind::Ordinary},  {"14", "14", Kind::Ordinary},      {"15", "15", Kind::Ordinary},
    {"16", "16", Kind::Ordinary},  {"17", "17", Kind::Ordinary},      {"18", "18", Kind::Ordinary},
    {"19", "19", Kind::Centre},    {"-", "20", Kind::TwoCommand},     {"+", "21", Kind::TwoCommand},
    {"27", "27", Kind::AllAreasRate}, {"28", "28", Kind::OneAreaRate},
}};

// The panel numbers of the two-command keys' commands, first and second.
struct PanelPair
{
    const char* pszKeyNo;
    const char* pszFirst;
    const char* pszSecond;
};
// The text "21" is both a key and the second number of key "20", so a lookup must know which of
// the two it means.
constexpr std::array<PanelPair, 2> kPanelPairs = {{{"20", "20", "21"}, {"21", "22", "23"}}};

constexpr qint32 kCreationGroup = 1;

// For a number outside the table KindOf gives nothing, which equals no kind, so the answer is
// false.
bool IsKind(const QByteArray& strKeyNo, Kind kind)
{
    return CPanelKeys::KindOf(strKeyNo) == kind;
}

} // namespace

const std::array<CPanelKeys::Key, CPanelKeys::kCount>& CPanelKeys::Table()
{
    return kKeys;
}

std::optional<CPanelKeys::Kind> CPanelKeys::KindOf(const QByteArray& strKeyNo)
{
    for (const Key& key : kKeys) {
        if (strKeyNo == key.pszKeyNo)
            return key.kind;
    }
    return std::nullopt;
}

bool CPanelKeys::IsOrdinary(const QByteArray& strKeyNo)
{
    return IsKind(strKeyNo, Kind::Ordinary);
}

bool CPanelKeys::IsCentre(const QByteArray& strKeyNo)
{
    return IsKind(strKeyNo, Kind::Centre);
}

bool CPanelKeys::HasTwoCommands(const QByteArray& strKeyNo)
{
    return IsKind(strKeyNo, Kind::TwoCommand);
}

bool CPanelKeys::SetsAllAreasRate(const QByteArray& strKeyNo)
{
    return IsKind(strKeyNo, Kind::AllAreasRate);
}

bool CPanelKeys::SetsOneAreaRate(const QByteArray& strKeyNo)
{
    return IsKind(strKeyNo, Kind::OneAreaRate);
}

bool CPanelKeys::SetsRate(const QByteArray& strKeyNo)
{
    return SetsAllAreasRate(strKeyNo) || SetsOneAreaRate(strKeyNo);
}

bool CPanelKeys::HasGroupList(const QByteArray& strKeyNo)
{
    return IsOrdinary(strKeyNo) || SetsOneAreaRate(strKeyNo);
}

bool CPanelKeys::IsStoredUnderTwoNumbers(const QByteArray& strKeyNo)
{
    for (const PanelPair& pair : kPanelPairs) {
        if (strKeyNo == pair.pszFirst || strKeyNo == pair.pszSecond)
            return true;
    }
    return false;
}

bool CPanelKeys::OpensTwoCommandPair(const QByteArray& strKeyNo)
{
    for (const PanelPair& pair : kPanelPairs) {
        if (strKeyNo == pair.pszFirst)
            return true;
    }
    return false;
}

// 20 gives 20, 21 gives 22 and 27 gives 27.
unsigned int CPanelKeys::FirstPanelNumber(int nKey)
{
    for (const PanelPair& pair : kPanelPairs) {
        if (nKey == QByteArray(pair.pszKeyNo).toInt())
            return QByteArray(pair.pszFirst).toUInt();
    }
    return static_cast<unsigned int>(nKey);
}

std::optional<CInterfaceText::Offset> CPanelKeys::FixedLabel(const QByteArray& strKeyNo)
{
    if (SetsAllAreasRate(strKeyNo))
        return CInterfaceText::AllBaudRateLabel;
    if (SetsOneAreaRate(strKeyNo))
        return CInterfaceText::GroupBaudRateLabel;
    return std::nullopt;
}

CPanelKeys::Kind CPanelKeys::DialogKind(const QByteArray& strKeyNo)
{
    // The pairs come first because "22" and "23" are not in kKeys and would otherwise end up as
    // ordinary.
    if (IsStoredUnderTwoNumbers(strKeyNo))
        return Kind::TwoCommand;
    return KindOf(strKeyNo).value_or(Kind::Ordinary);
}

QByteArray CPanelKeys::ShownLabel(const CKeyRecord& record, const CLanguageState& language)
{
    if (const std::optional<CInterfaceText::Offset> nLabel = FixedLabel(record.m_strKeyNo))
        return language.LoadAnsiText(*nLabel);
    return record.m_strLabel;
}

// With five entries 5 stays 5, while 0, 6 and 17 become 1.
qint32 CPanelKeys::ShownChoice(qint32 nValue, int nEntries)
{
    return nValue >= 1 && nValue <= nEntries ? nValue : 1;
}

// Starts from a default record and copies only what the kind's dialog edits, so ordinary records
// that differ only in having groups 0 and 1 come out equal, as do two-command records that differ
// only in label.
CKeyRecord CPanelKeys::EditablePart(const CKeyRecord& record)
{
    CKeyRecord part;
    part.m_strKeyNo = record.m_strKeyNo;
    const int nRates = int(kBaudRates.size());
    switch (DialogKind(record.m_strKeyNo)) {
    case Kind::Ordinary:
        part.m_nGroup = ShownChoice(record.m_nGroup, kGroupCount);
        // An ordinary key has the group on top of the centre key's label and command.
        [[fallthrough]];
    case Kind::Centre:
        part.m_strLabel = record.m_strLabel;
        part.m_strCommand = record.m_strCommand;
        break;
    case Kind::TwoCommand:
        part.m_strCommand = record.m_strCommand;
        part.m_strCommand2 = record.m_strCommand2;
        break;
    case Kind::OneAreaRate:
        part.m_nGroup = ShownChoice(record.m_nGroup, kAreaCount);
        [[fallthrough]];
    case Kind::AllAreasRate:
        part.m_nBaudIndex = ShownChoice(record.m_nBaudIndex, nRates);
        break;
    }
    return part;
}

CKeyRecord CPanelKeys::NewRecord(const QByteArray& strCaption, const QByteArray& strKeyNo, qint32 nGroup)
{
    CKeyRecord record;
    record.m_strKeyNo = strKeyNo;
    // "21" opens no pair, so it keeps the passed group, while "20" gets 17.
    record.m_nGroup = OpensTwoCommandPair(strKeyNo) ? kTwoCommandGroup : nGroup;
    record.m_strLabel = strCaption;
    // ShownLabel reads the number and the label, so both must be set before; it returns the
    // caption unchanged except for "27" and "28".
    record.m_strLabel = ShownLabel(record, CLanguageState::Current());
    return record;
}

std::array<CKeyRecord, CPanelKeys::kCount> CPanelKeys::DefaultRecords()
{
    std::array<CKeyRecord, kCount> records;
    for (int i = 0; i < kCount; ++i)
        records[i] = NewRecord(kKeys[i].pszCaption, kKeys[i].pszKeyNo, kCreationGroup);
    return records;
}
