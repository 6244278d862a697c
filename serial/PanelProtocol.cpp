/*
 * Builds the panel's command and query lines from key records and reads the replies back.
 * KeyNumberValue turns a textual key number into a value, and that value picks the line form in
 * KeyLine and RecordLine. On the way back, Echo cuts the command out of a reply and IsAcknowledged
 * compares it with what was sent, while ExpectedEcho gets the same text from the bytes of a sent
 * line. Nothing here keeps state, so the calls may come in any order.
 */
#include "PanelProtocol.h"

#include "PanelKeys.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kFirstTwoCommandKey = 19;
constexpr int kLastTwoCommandKey = 23;
constexpr int kFirstQueryKey = 24;
constexpr int kLastQueryKey = 26;
constexpr int kAllBaudKey = 27;
constexpr int kAreaBaudKey = 28;
constexpr unsigned int kLastQueryableKey = 27;
constexpr qsizetype kLineEndLength = 2;

bool IsTwoCommandRange(int nKey)
{
    return nKey >= kFirstTwoCommandKey && nKey <= kLastTwoCommandKey;
}

QByteArray Line(const QByteArray& strBody)
{
    return '/' + strBody + ';';
}

} // namespace

int CPanelProtocol::KeyNumberValue(const QByteArray& strKeyNo)
{
    long long nValue = 0;
    for (char ch : strKeyNo) {
        if (ch < '0' || ch > '9')
            break;
        // Clamping at every digit keeps nValue at or below the largest int, so the next nValue *
        // 10 + 9 fits in long long however many digits follow.
        nValue = std::min<long long>(nValue * 10 + (ch - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(nValue);
}

QByteArray CPanelProtocol::KeyLine(qint32 nBaudIndex, const QByteArray& strCommand,
                                   const QByteArray& strKeyNo, qint32 nGroup)
{
    const int nKey = KeyNumberValue(strKeyNo);
    if (IsTwoCommandRange(nKey))
        return Line("*+" + strKeyNo + strCommand);
    if (nKey >= kFirstQueryKey && nKey <= kLastQueryKey)
        return Line('+' + strKeyNo + strCommand);
    if (nKey == kAllBaudKey)
        return Line("+270" + QByteArray::number(nBaudIndex));
    if (nKey == kAreaBaudKey)
        return Line("+28" + QByteArray::number(nGroup) + QByteArray::number(nBaudIndex));
    return Line(QByteArray::number(nGroup) + '+' + strKeyNo + strCommand);
}

QByteArray CPanelProtocol::PanelKeyNumber(const CKeyRecord& key, bool bSecond)
{
    const int nKey = KeyNumberValue(key.m_strKeyNo);
    if (!IsTwoCommandRange(nKey))
        return key.m_strKeyNo;
    // The pairs are the key table's; a second command goes right after the
    // first.
    const unsigned int nFirst = CPanelKeys::FirstPanelNumber(nKey);
    if (bSecond)
        return QByteArray::number(nFirst + 1);
    return nFirst == unsigned(nKey) ? key.m_strKeyNo : QByteArray::number(nFirst);
}

const QByteArray& CPanelProtocol::RecordBody(const CKeyRecord& key, bool bSecond)
{
    // bSecond has no effect outside the two-command range. The result refers into key, so it must
    // not outlive the record.
    const bool bUsesSecond = bSecond && IsTwoCommandRange(KeyNumberValue(key.m_strKeyNo));
    return bUsesSecond ? key.m_strCommand2 : key.m_strCommand;
}

// The line form follows the record's own key number: a second command of key
// "23" goes to panel key 24 as a command line, not as the version query.
QByteArray CPanelProtocol::RecordLine(const CKeyRecord& key, bool bSecond)
{
    if (IsTwoCommandRange(KeyNumberValue(key.m_strKeyNo)))
        return Line("*+" + PanelKeyNumber(key, bSecond) + RecordBody(key, bSecond));
    return KeyLine(key.m_nBaudIndex, key.m_strCommand, key.m_strKeyNo, key.m_nGroup);
}

bool CPanelProtocol::SplitsLine(const QByteArray& strLine)
{
    const qsizetype nEnd = strLine.indexOf(';');
    return nEnd >= 0 && nEnd != strLine.size() - 1;
}

QByteArray CPanelProtocol::VersionQueryLine()
{
    return KeyLine(0, "00", "24", 0);
}

QByteArray CPanelProtocol::KeyParametersQueryLine()
{
    return KeyLine(0, "00", "26", 0);
}

QByteArray CPanelProtocol::KeyQueryLine(unsigned int nPanelKey)
{
    QByteArray strDigits;
    // 5 becomes "05" and the line "/+2505;", while 0 or 28 gives "/+25;".
    if (nPanelKey >= 1 && nPanelKey <= kLastQueryableKey)
        strDigits = QByteArray::number(nPanelKey).rightJustified(2, '0');
    return KeyLine(0, strDigits, "25", 0);
}

QByteArray CPanelProtocol::Echo(const QByteArray& strReply)
{
    const qsizetype nLength = strReply.size();
    const qsizetype nColon = strReply.indexOf(':');
    // In "OK:05AB\r\n" the colon is at 2 of 9 characters, so the echo starts at 5 and is 9 - 2 - 5
    // = 2 long: "AB". Without a colon nColon is -1, and the first two characters are skipped as
    // the digits.
    const qsizetype nStart = std::max<qsizetype>(nColon + 3, 0);
    const qsizetype nEchoLength = std::max<qsizetype>(nLength - nColon - 5, 0);
    if (nStart >= nLength)
        return {};
    return strReply.mid(nStart, nEchoLength);
}

std::optional<QByteArray> CPanelProtocol::ExpectedEcho(const QByteArray& strLine)
{
    constexpr qsizetype kKeyDigits = 2;
    const qsizetype nPlus = strLine.indexOf('+');
    if (!strLine.startsWith('/') || !strLine.endsWith(';') || nPlus < 0)
        return std::nullopt;
    const qsizetype nBody = nPlus + 1 + kKeyDigits;
    // Equality passes: a line that ends right after its key digits expects an empty echo.
    if (nBody > strLine.size() - 1)
        return std::nullopt;
    const int nKey = KeyNumberValue(strLine.mid(nPlus + 1, kKeyDigits));
    // The star is tested as well as the number, because a second command can go to panel key 24,
    // which by its number alone would read as a query.
    const bool bCommandLine = strLine.startsWith("/*+") || nKey < kFirstQueryKey;
    if (!bCommandLine)
        return std::nullopt;
    return strLine.sliced(nBody, strLine.size() - 1 - nBody);
}

bool CPanelProtocol::IsAcknowledged(const QByteArray& strReply, const QByteArray& strKeyNo,
                                    const QByteArray& strBody)
{
    if (strKeyNo == "27")
        return WithoutLineEnd(strReply) == kAllBaudReply;
    if (strKeyNo == "28")
        return WithoutLineEnd(strReply) == kAreaBaudReply;
    return Echo(strReply) == strBody;
}

QByteArray CPanelProtocol::WithoutLineEnd(const QByteArray& strReply)
{
    // The last two characters are dropped whatever they are; a shorter reply becomes empty.
    return strReply.first(std::max<qsizetype>(strReply.size() - kLineEndLength, 0));
}
