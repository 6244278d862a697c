/*
 * Carries a key's commands and queries over a serial port and sorts what comes back into outcomes.
 * Send and Query both go through OpenDuringPause and then pass the open port to SendSingle,
 * SendTwoCommands or AskPanel, while QueryInformation opens the port itself without a pause. Once
 * the port is open, a scope guard closes it on every return. The only state shared between calls
 * is the default pauses.
 */
#include "KeyExchange.h"

#include "PanelKeys.h"
#include "PanelProtocol.h"
#include "SerialPort.h"

#include <QScopeGuard>


namespace {

// Read and written without a lock, so the pauses are to be set before exchanges run on other
// threads.
CExchangePauses g_defaultPauses;

// Closes the port on every way out of a procedure.
auto PortCloser(CSerialPort& port)
{
    // The guard refers to the port and closes it when the guard itself is destroyed, so the caller
    // must keep it in a named variable that the port outlives.
    return qScopeGuard([&port] { port.Close(); });
}

// The baud-rate keys are checked against a fixed reply text, and the record
// keeps that text as its command.
void TakeFixedReplyText(CKeyRecord& key)
{
    if (CPanelKeys::SetsAllAreasRate(key.m_strKeyNo))
        key.m_strCommand = CPanelProtocol::kAllBaudReply;
    else if (CPanelKeys::SetsOneAreaRate(key.m_strKeyNo))
        key.m_strCommand = CPanelProtocol::kAreaBaudReply;
}

} // namespace

bool CKeyExchange::PauseBeforeExchange(CSerialPort& port)
{
    return port.Pause(g_defaultPauses.m_beforeExchange);
}

// The port is opened and set up in the first part of the pause, so that the
// exchange after it costs only its bytes; the pause is as long as ever.
// Nothing when a stop ended the pause, else whether the port opened.
std::optional<bool> CKeyExchange::OpenDuringPause(CSerialPort& port, const QString& strPort)
{
    bool bOpened = false;
    // A false return means a stop, by which time the port may already be open; it is closed here
    // because no guard exists yet.
    if (!port.PauseWhile(g_defaultPauses.m_beforeExchange, [&] { bOpened = port.Open(strPort); })) {
        port.Close();
        return std::nullopt;
    }
    return bOpened;
}

CKeySendResult CKeyExchange::Send(CSerialPort& port, const QString& strPort, const CKeyRecord& key)
{
    // The empty outcome stands if a stop ends the pause. The key is copied so that the caller's
    // record stays as it was.
    CKeySendResult result{std::nullopt, key, {}};
    const std::optional<bool> bOpened = OpenDuringPause(port, strPort);
    if (!bOpened)
        return result;
    if (!*bOpened)
        result.m_outcome = CInterfaceText::OpenComFailed;
    else if (CPanelKeys::HasTwoCommands(key.m_strKeyNo))
        result.m_outcome = SendTwoCommands(port, strPort, key);
    else
        result.m_outcome = SendSingle(port, strPort, result.m_key);
    // An empty outcome also counts as not successful, so a failed write takes the port's error
    // along. The port is closed by now, and its last error is read afterwards.
    if (result.m_outcome != CInterfaceText::SendSuccessed && port.LastError().IsError())
        result.m_portError = port.LastError();
    return result;
}

bool CKeyExchange::SplitsLine(const CKeyRecord& key)
{
    // Both lines are checked beforehand, since a fault found only in the second would come after
    // the panel had taken the first.
    if (CPanelKeys::HasTwoCommands(key.m_strKeyNo)) {
        return CPanelProtocol::SplitsLine(CPanelProtocol::RecordLine(key, false))
            || CPanelProtocol::SplitsLine(CPanelProtocol::RecordLine(key, true));
    }
    return CPanelProtocol::SplitsLine(
        CPanelProtocol::KeyLine(key.m_nBaudIndex, key.m_strCommand, key.m_strKeyNo, key.m_nGroup));
}

std::optional<CInterfaceText::Offset> CKeyExchange::SendSingle(CSerialPort& port, const QString& strPort,
                                                               CKeyRecord& key)
{
    // Send arrives with the port open already; a direct caller may pass a closed one, which is
    // opened here without a pause.
    if (!port.IsOpen() && !port.Open(strPort))
        return CInterfaceText::OpenComFailed;
    const auto closer = PortCloser(port);
    if (!port.SendLine(CPanelProtocol::KeyLine(key.m_nBaudIndex, key.m_strCommand, key.m_strKeyNo, key.m_nGroup)))
        return std::nullopt;
    QByteArray strReply;
    if (port.Read(strReply) == 0)
        return CInterfaceText::DataReceiveFailed;
    // This must follow the sending, which needs the record's real command, and precede the check,
    // which needs the fixed text. With no reply at all the record keeps its own command.
    TakeFixedReplyText(key);
    if (CPanelProtocol::IsAcknowledged(strReply, key.m_strKeyNo, key.m_strCommand))
        return CInterfaceText::SendSuccessed;
    return CInterfaceText::SendError;
}

CInterfaceText::Offset CKeyExchange::SendTwoCommands(CSerialPort& port, const QString& strPort,
                                                     const CKeyRecord& key)
{
    if (!port.IsOpen() && !port.Open(strPort))
        return CInterfaceText::OpenComFailed;
    const auto closer = PortCloser(port);
    // The second line goes out only after an acknowledged first line and a full pause. A stop
    // during the pause gives SendError although the panel has already acknowledged the first
    // command.
    if (!SendAcknowledged(port, key, false) || !port.Pause(g_defaultPauses.m_betweenLines))
        return CInterfaceText::SendError;
    if (!SendAcknowledged(port, key, true))
        return CInterfaceText::SendError;
    return CInterfaceText::SendSuccessed;
}

bool CKeyExchange::SendAcknowledged(CSerialPort& port, const CKeyRecord& key, bool bSecond)
{
    // The same key number and body are used for the line and for checking its reply, so the two
    // cannot drift apart.
    const QByteArray strPanelKey = CPanelProtocol::PanelKeyNumber(key, bSecond);
    const QByteArray& strBody = CPanelProtocol::RecordBody(key, bSecond);
    if (!port.SendLine(CPanelProtocol::KeyLine(key.m_nBaudIndex, strBody, strPanelKey, key.m_nGroup)))
        return false;
    QByteArray strReply;
    return port.Read(strReply) > 0 && CPanelProtocol::IsAcknowledged(strReply, strPanelKey, strBody);
}

std::optional<unsigned int> CKeyExchange::QueryNumber(const QByteArray& strKeyNo, QueryButton button)
{
    // Only the Key button of a baud-rate key gives nothing, which AskPanel turns into the version
    // query.
    if (button == QueryButton::Key && CPanelKeys::SetsRate(strKeyNo))
        return std::nullopt;
    const unsigned int nFirst = CPanelKeys::FirstPanelNumber(CPanelProtocol::KeyNumberValue(strKeyNo));
    // If the first panel number is 30, Second asks for 31 and the other two buttons for 30.
    // Whether the key has a second command is not checked here.
    return button == QueryButton::Second ? nFirst + 1 : nFirst;
}

CKeyQueryResult CKeyExchange::Query(CSerialPort& port, const QString& strPort, const QByteArray& strKeyNo,
                                    QueryButton button)
{
    CKeyQueryResult result;
    const std::optional<bool> bOpened = OpenDuringPause(port, strPort);
    // The result starts out as Failed with no port error, and that is what a stop during the pause
    // returns.
    if (!bOpened)
        return result;
    if (!*bOpened) {
        result.m_outcome = CKeyQueryResult::Outcome::PortNotOpened;
        result.m_portError = port.LastError();
        return result;
    }
    const auto closer = PortCloser(port);
    QByteArray strReply;
    // Bytes of a reply that failed part-way stay in the local strReply and do not reach the
    // result.
    if (AskPanel(port, strKeyNo, button, strReply)) {
        result.m_outcome = CKeyQueryResult::Outcome::Answered;
        result.m_strReply = CPanelProtocol::WithoutLineEnd(strReply);
        result.m_strReceived = strReply;
    }
    result.m_portError = port.LastError();
    return result;
}

CKeyQueryResult CKeyExchange::QueryInformation(CSerialPort& port, const QString& strPort, Information what)
{
    CKeyQueryResult result;
    if (!port.Open(strPort)) {
        result.m_outcome = CKeyQueryResult::Outcome::PortNotOpened;
        result.m_portError = port.LastError();
        return result;
    }
    const auto closer = PortCloser(port);
    const QByteArray strQuery = what == Information::Version ? CPanelProtocol::VersionQueryLine()
                                                             : CPanelProtocol::KeyParametersQueryLine();
    // The reply is read straight into the result, so on failure it has to be cleared to keep
    // m_strReply empty unless answered.
    const bool bAnswered = port.Query(strQuery, result.m_strReply);
    if (bAnswered) {
        result.m_outcome = CKeyQueryResult::Outcome::Answered;
        result.m_strReceived = result.m_strReply;
    } else
        result.m_strReply.clear();
    result.m_portError = port.LastError();
    return result;
}

bool CKeyExchange::AskPanel(CSerialPort& port, const QByteArray& strKeyNo, QueryButton button,
                            QByteArray& strReply)
{
    const std::optional<unsigned int> nPanelKey = QueryNumber(strKeyNo, button);
    return port.Query(nPanelKey ? CPanelProtocol::KeyQueryLine(*nPanelKey) : CPanelProtocol::VersionQueryLine(),
                      strReply);
}

void CKeyExchange::SetDefaultPauses(const CExchangePauses& pauses)
{
    // Holds for every later exchange in the process; a pause already under way was given its
    // length when it began.
    g_defaultPauses = pauses;
}

CExchangePauses CKeyExchange::DefaultPauses()
{
    return g_defaultPauses;
}
