#pragma once

#include "InterfaceText.h"
#include "KeyRecord.h"

#include <QByteArray>

#include <array>
#include <optional>

class CLanguageState;

// The 23 keys of the panel in their fixed order: "01" to "21", then the two
// baud-rate keys "27" and "28". Project files and the upload use this order.
// Which kind a key is decides its dialog, its lines and its Query; everything
// that depends on it asks here rather than comparing key numbers.
class CPanelKeys
{
public:
    static constexpr int kCount = 23;

    enum class Kind {
        // "01".."18": one command, sent in one of the groups 1..kGroupCount.
        Ordinary,
        // "19": one command, no group.
        Centre,
        // "20" ("-") and "21" ("+"): two commands, each under a panel number
        // of its own, sent as two lines.
        TwoCommand,
        // "27": the rate of all areas.
        AllAreasRate,
        // "28": the rate of one of the areas 1..kAreaCount.
        OneAreaRate,
    };

    struct Key
    {
        const char* pszCaption;
        const char* pszKeyNo;
        Kind kind;
    };

    static constexpr int kGroupCount = 5;
    static constexpr int kAreaCount = 3;
    // The group a record of a two-command pair is created with.
    static constexpr qint32 kTwoCommandGroup = 17;
    // The rates the baud-rate keys choose from; a record keeps the position
    // (1 = 4800 ...), and every other key sends at the line's own 9600.
    static constexpr std::array<const char*, 6> kBaudRates = {"4800", "9600", "19200", "38400", "57600", "65500"};
    static constexpr int kLineRatePosition = 1;

    static const std::array<Key, kCount>& Table();
    // The kind of the key with this number; nothing for a number that is no
    // key of the panel (a record read from a file may carry any).
    static std::optional<Kind> KindOf(const QByteArray& strKeyNo);

    static bool IsOrdinary(const QByteArray& strKeyNo);
    static bool IsCentre(const QByteArray& strKeyNo);
    // Send sends two lines, and Query asks for either command.
    static bool HasTwoCommands(const QByteArray& strKeyNo);
    static bool SetsAllAreasRate(const QByteArray& strKeyNo);
    static bool SetsOneAreaRate(const QByteArray& strKeyNo);
    static bool SetsRate(const QByteArray& strKeyNo);
    // The ordinary keys choose a group, the one-area rate key an area.
    static bool HasGroupList(const QByteArray& strKeyNo);

    // The panel stores a two-command key's commands under two numbers: key
    // "20" under 20 and 21, key "21" under 22 and 23. A record may carry any
    // of the four, and the key dialog edits two commands for each of them.
    static bool IsStoredUnderTwoNumbers(const QByteArray& strKeyNo);
    // The first number of each pair, 20 and 22: the records that start in
    // kTwoCommandGroup.
    static bool OpensTwoCommandPair(const QByteArray& strKeyNo);
    // The panel number under which the first command of the key numbered
    // nKey is stored: a two-command key's first, any other key's own.
    static unsigned int FirstPanelNumber(int nKey);

    // The kind whose dialog a record gets: its key's, the two-command kind
    // for all four numbers under which those keys store commands, and the
    // ordinary kind for a number that is no key of the panel.
    static Kind DialogKind(const QByteArray& strKeyNo);

    // The baud-rate keys are labelled with an interface text in the current
    // language; nothing for every other key, which shows its record's label.
    static std::optional<CInterfaceText::Offset> FixedLabel(const QByteArray& strKeyNo);
    // What the key shows and a saved project stores as its label: for the
    // baud-rate keys the text of the language, whatever the record holds.
    static QByteArray ShownLabel(const CKeyRecord& record, const CLanguageState& language);

    // The choice (1 to nEntries) a list shows for a record's value: the value
    // itself when it is one of them, else the first.
    static qint32 ShownChoice(qint32 nValue, int nEntries);
    // What the key dialog lets the user change in the record, as the dialog
    // shows it; every other field at its default. The dialog normalises
    // fields the user cannot reach (the hidden rate of an ordinary key, the
    // second command of a one-command key), so two records are the same to
    // the user exactly when their editable parts are equal.
    static CKeyRecord EditablePart(const CKeyRecord& record);

    // The record the window creates for a key: its number, its group (the
    // two-command group for the first number of each two-command pair), and
    // its caption as label, or for the two baud-rate keys their interface
    // text in the current language.
    static CKeyRecord NewRecord(const QByteArray& strCaption, const QByteArray& strKeyNo, qint32 nGroup);
    // Every key as the window creates it: caption as label, group 1.
    static std::array<CKeyRecord, kCount> DefaultRecords();
};
