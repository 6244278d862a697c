#pragma once

#include "InterfaceText.h"
#include "KeyRecord.h"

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

// What the panel answered to a query of a key's stored settings.
struct CKeyQueryResult
{
    enum class Outcome { PortNotOpened, Failed, Answered };

    Outcome m_outcome = Outcome::Failed;
    // The reply less the two characters that end it; empty unless answered.
    QByteArray m_strReply;
};

// The exchanges behind a key's Send and Query, shared by the key dialog and
// the command-line tool so that both talk to the panel the same way. Each
// procedure takes a port that is not open yet (so the caller can set its
// trace and time-outs), opens strPort on it, exchanges, and leaves it closed
// whatever happens. Outcomes are interface-text offsets for the caller to
// show with LoadText.
class CKeyExchange
{
public:
    enum class QueryButton { Key, First, Second };

    // The pause every Send and Query starts with, before the caller stores
    // its edits and the port is opened.
    static void PauseBeforeExchange();

    // Keys "20" and "21" send their two commands one after the other.
    static bool IsTwoCommandKey(const QByteArray& strKeyNo);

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
    static CKeyQueryResult Query(CSerialPort& port, const QString& strPort, const QByteArray& strKeyNo,
                                 QueryButton button);

    static void SetDefaultPauses(const CExchangePauses& pauses);
    static CExchangePauses DefaultPauses();

private:
    static bool SendAcknowledged(CSerialPort& port, const CKeyRecord& key, bool bSecond);
    static bool AskPanel(CSerialPort& port, const QByteArray& strKeyNo, QueryButton button,
                         QByteArray& strReply);
};
