#pragma once

#include "KeyRecord.h"

#include <QByteArray>

#include <optional>

// The command lines the panel understands and the rule by which its reply
// acknowledges one. Every line starts with "/" and ends with ";"; texts go
// on the wire byte for byte, unescaped.
class CPanelProtocol
{
public:
    static constexpr char kAllBaudReply[] = "All Baud  rate: 9600";
    static constexpr char kAreaBaudReply[] = "Baud  rate of area 1:  9600";

    // The value of the leading decimal digits; 0 when there are none.
    static int KeyNumberValue(const QByteArray& strKeyNo);

    static QByteArray KeyLine(qint32 nBaudIndex, const QByteArray& strCommand,
                              const QByteArray& strKeyNo, qint32 nGroup);

    // The panel key number under which a record's first or second command is
    // stored: "21" stores its commands under 22 and 23, "20" under 20 and 21.
    static QByteArray PanelKeyNumber(const CKeyRecord& key, bool bSecond);
    static const QByteArray& RecordBody(const CKeyRecord& key, bool bSecond);
    static QByteArray RecordLine(const CKeyRecord& key, bool bSecond);
    // Whether a ";" ends the line before its end: the panel would take the
    // rest as a line of its own. The protocol has no way to escape it.
    static bool SplitsLine(const QByteArray& strLine);

    static QByteArray VersionQueryLine();
    static QByteArray KeyParametersQueryLine();
    // Panel key numbers 1..27 are asked for as two digits; any other number
    // leaves the digits out.
    static QByteArray KeyQueryLine(unsigned int nPanelKey);

    // The echo of a reply to a key line: what follows ":" and the two digits
    // of the key number, less the two characters that end every reply.
    static QByteArray Echo(const QByteArray& strReply);
    // The echo a line written to the panel is acknowledged with, read back
    // from the line alone (for a trace that saw only the bytes); nothing for
    // the queries and the baud-rate lines, which are not answered by an echo.
    static std::optional<QByteArray> ExpectedEcho(const QByteArray& strLine);
    static bool IsAcknowledged(const QByteArray& strReply, const QByteArray& strKeyNo,
                               const QByteArray& strBody);
    // A reply less the two characters that end it.
    static QByteArray WithoutLineEnd(const QByteArray& strReply);
};
