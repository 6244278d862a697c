#pragma once

#include "InterfaceText.h"
#include "KeyRecord.h"
#include "PortError.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class CSerialPort;

// The pauses a key's Send and Query keep so that the panel is ready for the
// next line.
struct CExchangePauses
{
    std::chrono::milliseconds m_beforeExchange{500};
    std::chrono::milliseconds m_betweenLines{400};
};

// What the panel answered to a query of a key's stored settings or of its
// version or key parameters.
struct CKeyQueryResult
{
    enum class Outcome { PortNotOpened, Failed, Answered };

    Outcome m_outcome = Outcome::Failed;
    // The reply less the two characters that end it (a key query's) or whole
    // (an information query's); empty unless answered.
    QByteArray m_strReply;
    // The reply as it came, its two final characters too.
    QByteArray m_strReceived;
    // Why the port did not open (PortNotOpened), or why the line failed
    // (Failed: a device server that closed the connection, even mid-reply).
    CPortError m_portError;
};

// What became of a key's Send.
struct CKeySendResult
{
    // SendSuccessed, SendError, DataReceiveFailed or OpenComFailed; nothing
    // when the write failed, which the port's Notices() tell.
    std::optional<CInterfaceText::Offset> m_outcome;
    // The record as the key keeps it afterwards: a baud-rate key that got a
    // reply keeps the reply text it was checked against as its command.
    CKeyRecord m_key;
    // Why the port did not open (OpenComFailed), or why the line failed
    // (a device server that closed the connection).
    CPortError m_portError;
};

// The exchanges behind a key's Send and Query and the information queries,
// shared by the window and the command-line tool so that both talk to the
// panel the same way. Each procedure takes a port that is not open yet (so
// the caller can set its trace and time-outs), opens strPort on it,
// exchanges, and leaves it closed whatever happens. They touch nothing but
// the port and their arguments, so they may run on any thread that owns the
// port. A port whose stop gate closes ends its pauses at once and sends no
// further line (the port is then HeldBack()); the outcome is then that of a
// failed write or query. Outcomes are interface-text offsets for the caller to show with
// LoadText.
class CKeyExchange
{
public:
    enum class QueryButton { Key, First, Second };
    enum class Information { Version, KeyParameters };

    // The pause every Send and Query starts with, before the port is opened;
    // false when the port's stop gate ended it.
    static bool PauseBeforeExchange(CSerialPort& port);
    // That pause with the port opened during it: nothing on a stop, else
    // whether it opened.
    static std::optional<bool> OpenDuringPause(CSerialPort& port, const QString& strPort);

    // The key dialog's Send: the pause, then the record's line, or both lines
    // of a two-command key.
    static CKeySendResult Send(CSerialPort& port, const QString& strPort, const CKeyRecord& key);

    // Whether a ";" in the record's commands would split a line its Send
    // writes. Such a record is refused before the port is opened; a ";"
    // can only come from a project file, as no editor lets one in.
    static bool SplitsLine(const CKeyRecord& key);

    // One line from the record, its reply read and checked: SendSuccessed,
    // SendError, DataReceiveFailed or OpenComFailed. Nothing when the write
    // failed; the write has then shown its own message. For the two baud-rate
    // keys the record's command becomes the reply text they are checked
    // against.
    static std::optional<CInterfaceText::Offset> SendSingle(CSerialPort& port, const QString& strPort,
                                                            CKeyRecord& key);
    // Both commands of key "20" or "21", the second only once the first was
    // acknowledged: SendSuccessed, SendError or OpenComFailed.
    static CInterfaceText::Offset SendTwoCommands(CSerialPort& port, const QString& strPort,
                                                  const CKeyRecord& key);

    // The panel key number a Query button asks for; nothing where it asks for
    // the panel's version instead (the Query of keys "27" and "28").
    static std::optional<unsigned int> QueryNumber(const QByteArray& strKeyNo, QueryButton button);
    // The key dialog's Query: the pause, then the question, the reply less
    // its line end.
    static CKeyQueryResult Query(CSerialPort& port, const QString& strPort, const QByteArray& strKeyNo,
                                 QueryButton button);
    // The information dialog's question, without a pause; the reply whole.
    static CKeyQueryResult QueryInformation(CSerialPort& port, const QString& strPort, Information what);

    static void SetDefaultPauses(const CExchangePauses& pauses);
    static CExchangePauses DefaultPauses();

private:
    static bool SendAcknowledged(CSerialPort& port, const CKeyRecord& key, bool bSecond);
    static bool AskPanel(CSerialPort& port, const QByteArray& strKeyNo, QueryButton button,
                         QByteArray& strReply);
};
