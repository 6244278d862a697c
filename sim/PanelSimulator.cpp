/*
 * Takes one framed line at a time, sorts it by its prefix, updates the stored keys and baud
 * indexes and builds the reply text. Answer is the way in: it strips the delimiters, lets Reply
 * pick a handler and then applies silence or the zero byte from the options. Key and baud lines
 * that are accepted end in Acknowledgement, where the echo can be spoilt, while queries and errors
 * go straight to Line. What the lines store is read back by the key query and the listing.
 */
#include "PanelSimulator.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kAcknowledgementPrefix[] = "OK:";
// Carries a colon, so the echo check reads it like an acknowledgement, and
// the echo it finds there (" unknown line") is no command anyone sends.
constexpr char kErrorReply[] = "ERR:-- unknown line";
constexpr char kAllBaudReply[] = "All Baud  rate: 9600";
constexpr char kAreaBaudReply[] = "Baud  rate of area 1:  9600";
constexpr char kListingTitle[] = "TOVIK-23 key parameters";
constexpr char kNothingStored[] = "-";
constexpr char kWrongEchoMark = '~';

constexpr int kFirstOrdinaryKey = 1;
constexpr int kLastOrdinaryKey = 18;
constexpr int kFirstTwoCommandKey = 19;
constexpr int kLastTwoCommandKey = 23;
constexpr int kAllBaudKey = 27;
constexpr int kGroupCount = 5;
constexpr int kAreaCount = 3;
constexpr qsizetype kKeyNumberLength = 2;
constexpr qsizetype kListedCommandLength = 40;

// Baud indexes count from 1, so index 2 is "9600"; 0 stands for none set.
constexpr std::array<const char*, 6> kBaudRates = {"4800", "9600", "19200", "38400", "57600", "65500"};

// The value of a short run of decimal digits; nothing for anything else.
std::optional<int> Number(const QByteArray& strDigits)
{
    // Three digits at most keep the value to 999, so the sum below can't overflow.
    constexpr qsizetype kMaxDigits = 3;
    if (strDigits.isEmpty() || strDigits.size() > kMaxDigits)
        return std::nullopt;
    int nValue = 0;
    for (char ch : strDigits) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        nValue = nValue * 10 + (ch - '0');
    }
    return nValue;
}

bool InRange(std::optional<int> nValue, int nFirst, int nLast)
{
    return nValue && *nValue >= nFirst && *nValue <= nLast;
}

QByteArray TwoDigits(int nValue)
{
    return QByteArray::number(nValue).rightJustified(kKeyNumberLength, '0');
}

QByteArray RateText(int nBaudIndex)
{
    if (nBaudIndex < 1 || nBaudIndex > static_cast<int>(kBaudRates.size()))
        return kNothingStored;
    return kBaudRates[nBaudIndex - 1];
}

QByteArray Line(const QByteArray& strText)
{
    return strText + kLineEnd;
}

} // namespace

CPanelSimulator::CPanelSimulator(const CSimulatorOptions& options)
    : m_options(options)
{
}

std::optional<QByteArray> CPanelSimulator::Answer(const QByteArray& strLine)
{
    // Needs both delimiters in place: "/1+05X;" becomes "1+05X".
    const QByteArray strBody = strLine.mid(1, strLine.size() - 2);
    // The line is carried out before silence is decided, so a silent panel still stores keys and
    // baud rates.
    QByteArray strReply = Reply(strBody);
    // Only lines that got a reply are counted: a limit of 2 answers two lines, and 0 answers none.
    const bool bStopped = m_options.m_nStopAfter && m_nLinesAnswered >= *m_options.m_nStopAfter;
    if (m_options.m_bSilent || bStopped)
        return std::nullopt;
    ++m_nLinesAnswered;
    return m_options.m_bZeroByte ? WithZeroByte(strReply) : strReply;
}

QByteArray CPanelSimulator::StoredCommand(int nPanelKey) const
{
    const auto it = m_keys.find(nPanelKey);
    return it == m_keys.end() ? QByteArray() : it->second.m_strCommand;
}

QByteArray CPanelSimulator::Reply(const QByteArray& strBody)
{
    if (strBody.startsWith("*+"))
        return TwoCommandKeyReply(strBody.mid(2));
    if (strBody.startsWith('+'))
        return PanelQueryReply(strBody.mid(1));
    return OrdinaryKeyReply(strBody);
}

// "G+NNcommand": group G, ordinary key NN.
QByteArray CPanelSimulator::OrdinaryKeyReply(const QByteArray& strBody)
{
    const qsizetype nPlus = strBody.indexOf('+');
    if (nPlus < 0)
        return Line(kErrorReply);
    // "1+05X" has its plus at 1, which gives group 1, key 05 and the command "X" from position 4.
    const std::optional<int> nGroup = Number(strBody.left(nPlus));
    const std::optional<int> nKey = Number(strBody.mid(nPlus + 1, kKeyNumberLength));
    if (!InRange(nGroup, 1, kGroupCount) || !InRange(nKey, kFirstOrdinaryKey, kLastOrdinaryKey))
        return Line(kErrorReply);
    return StoreKey(*nKey, *nGroup, strBody.mid(nPlus + 1 + kKeyNumberLength));
}

// "NNcommand": key NN of the centre and the two-command keys.
QByteArray CPanelSimulator::TwoCommandKeyReply(const QByteArray& strBody)
{
    const std::optional<int> nKey = Number(strBody.left(kKeyNumberLength));
    if (!InRange(nKey, kFirstTwoCommandKey, kLastTwoCommandKey))
        return Line(kErrorReply);
    // Group 0 marks a key without a group, which the listing then leaves out.
    return StoreKey(*nKey, 0, strBody.mid(kKeyNumberLength));
}

QByteArray CPanelSimulator::PanelQueryReply(const QByteArray& strBody)
{
    if (strBody.startsWith("27"))
        return AllBaudReply(strBody.mid(2));
    if (strBody.startsWith("28"))
        return AreaBaudReply(strBody.mid(2));
    if (strBody == "2400")
        return Line(m_options.m_strVersion);
    if (strBody == "2600")
        return Listing();
    if (strBody.startsWith("25"))
        return KeyQueryReply(strBody.mid(2));
    return Line(kErrorReply);
}

// "0I": baud index I for all areas. The reply names 9600 whatever was set,
// as the program expects.
QByteArray CPanelSimulator::AllBaudReply(const QByteArray& strArguments)
{
    // "02" picks index 2 and sets the three areas to 9600 as well. An index outside 1 to 6 changes
    // nothing but gets the same reply.
    const std::optional<int> nBaudIndex = Number(strArguments.mid(1));
    if (strArguments.startsWith('0') && InRange(nBaudIndex, 1, static_cast<int>(kBaudRates.size()))) {
        m_nAllBaudIndex = *nBaudIndex;
        m_areaBaudIndex.fill(*nBaudIndex);
    }
    return Acknowledgement(kAllBaudReply);
}

// "AI": baud index I for area A. The reply names area 1 and 9600 whatever
// was set, as the program expects.
QByteArray CPanelSimulator::AreaBaudReply(const QByteArray& strArguments)
{
    const std::optional<int> nArea = Number(strArguments.left(1));
    const std::optional<int> nBaudIndex = Number(strArguments.mid(1));
    // "13" sets area 1 to 19200. The all-areas index stays as it was, so the listing can show
    // both.
    if (InRange(nArea, 1, kAreaCount) && InRange(nBaudIndex, 1, static_cast<int>(kBaudRates.size())))
        m_areaBaudIndex[*nArea - 1] = *nBaudIndex;
    return Acknowledgement(kAreaBaudReply);
}

QByteArray CPanelSimulator::KeyQueryReply(const QByteArray& strNumber) const
{
    const std::optional<int> nKey = Number(strNumber);
    // Number would also read "5" or "005" as key 5, so the length is checked apart.
    if (strNumber.size() != kKeyNumberLength || !InRange(nKey, 1, kAllBaudKey))
        return Line(kErrorReply);
    if (*nKey == kAllBaudKey)
        return Line(m_nAllBaudIndex ? RateText(m_nAllBaudIndex) : QByteArray());
    // Key 27 has been dealt with, so this bound leaves out 24 to 26, which no line can fill and
    // which answer with an empty line.
    if (m_options.m_bKeyReplyForm && *nKey <= kLastTwoCommandKey) {
        // With 5 as the misnumbered key, its query is answered "OK:06" and the command of key 5;
        // an unset option equals no key.
        const int nNamed = m_options.m_nMisnumberedKey == *nKey ? *nKey + 1 : *nKey;
        return Line(kAcknowledgementPrefix + TwoDigits(nNamed) + StoredCommand(*nKey));
    }
    return Line(StoredCommand(*nKey));
}

QByteArray CPanelSimulator::StoreKey(int nPanelKey, int nGroup, const QByteArray& strCommand)
{
    // Keys are stored by number alone, so key 05 of group 2 replaces key 05 of group 1.
    m_keys[nPanelKey] = CStoredKey{nGroup, strCommand};
    return Acknowledgement(kAcknowledgementPrefix + TwoDigits(nPanelKey) + strCommand);
}

// The text that acknowledges a line: for a key line some text, ":", the key
// number and the echo of the command, as the echo check reads it.
QByteArray CPanelSimulator::Acknowledgement(const QByteArray& strText) const
{
    return Line(m_options.m_bWrongEcho ? strText + kWrongEchoMark : strText);
}

QByteArray CPanelSimulator::Listing() const
{
    QByteArray strListing = Line(kListingTitle);
    strListing += Line("All areas set to: " + RateText(m_nAllBaudIndex));
    QByteArray strAreas;
    for (int nArea = 1; nArea <= kAreaCount; ++nArea) {
        strAreas += (nArea > 1 ? ", area " : "Area ") + QByteArray::number(nArea) + ": "
            + RateText(m_areaBaudIndex[nArea - 1]);
    }
    strListing += Line(strAreas);
    for (int nKey = kFirstOrdinaryKey; nKey <= kLastTwoCommandKey; ++nKey)
        strListing += ListingLine(nKey);
    // Commands are cut to 40 bytes, so 23 full lines and the headings come to under 1400 bytes and
    // the limit takes nothing off.
    return strListing.left(kMaxReplyLength);
}

QByteArray CPanelSimulator::ListingLine(int nPanelKey) const
{
    QByteArray strLine = TwoDigits(nPanelKey);
    const auto it = m_keys.find(nPanelKey);
    // A key stored with an empty command is still found here and listed without the dash, though
    // StoredCommand gives the same empty result for both.
    if (it == m_keys.end())
        return Line(strLine + ": " + kNothingStored);
    if (it->second.m_nGroup > 0)
        strLine += " group " + QByteArray::number(it->second.m_nGroup);
    const QByteArray& strCommand = it->second.m_strCommand;
    strLine += ": " + strCommand.left(kListedCommandLength);
    if (strCommand.size() > kListedCommandLength)
        strLine += "...";
    return Line(strLine);
}

QByteArray CPanelSimulator::WithZeroByte(QByteArray strReply) const
{
    // The byte is added, not swapped in: the 8 bytes of "OK:05X\r\n" become 9, with the zero after
    // the fourth.
    return strReply.insert(strReply.size() / 2, '\0');
}
