#include "KeyExchange.h"

#include "PanelProtocol.h"
#include "SerialPort.h"

#include <thread>

namespace {

CExchangePauses g_defaultPauses;

constexpr int kAllBaudKey = 27;
constexpr int kAreaBaudKey = 28;
// Key "21" (the "+" key) keeps its two commands under panel keys 22 and 23.
constexpr int kPlusKey = 21;
constexpr unsigned int kFirstOfPlusKey = 22;

// Closes the port on every way out of a procedure.
class CPortCloser
{
public:
    explicit CPortCloser(CSerialPort& port) : m_port(port) {}
    ~CPortCloser() { m_port.Close(); }

    CPortCloser(const CPortCloser&) = delete;
    CPortCloser& operator=(const CPortCloser&) = delete;

private:
    CSerialPort& m_port;
};

// The baud-rate keys are checked against a fixed reply text, and the record
// keeps that text as its command.
void TakeFixedReplyText(CKeyRecord& key)
{
    if (key.m_strKeyNo == "27")
        key.m_strCommand = CPanelProtocol::kAllBaudReply;
    else if (key.m_strKeyNo == "28")
        key.m_strCommand = CPanelProtocol::kAreaBaudReply;
}

} // namespace

void CKeyExchange::PauseBeforeExchange()
{
    std::this_thread::sleep_for(g_defaultPauses.m_beforeExchange);
}

bool CKeyExchange::IsTwoCommandKey(const QByteArray& strKeyNo)
{
    return strKeyNo == "20" || strKeyNo == "21";
}

std::optional<CInterfaceText::Offset> CKeyExchange::SendSingle(CSerialPort& port, const QString& strPort,
                                                               CKeyRecord& key)
{
    if (!port.Open(strPort))
        return CInterfaceText::OpenComFailed;
    CPortCloser closer(port);
    if (!port.SendKeyCommand(key.m_nBaudIndex, key.m_strCommand, key.m_strKeyNo, key.m_nGroup))
        return std::nullopt;
    QByteArray strReply;
    if (port.Read(strReply) == 0)
        return CInterfaceText::DataReceiveFailed;
    TakeFixedReplyText(key);
    if (CPanelProtocol::IsAcknowledged(strReply, key.m_strKeyNo, key.m_strCommand))
        return CInterfaceText::SendSuccessed;
    return CInterfaceText::SendError;
}

CInterfaceText::Offset CKeyExchange::SendTwoCommands(CSerialPort& port, const QString& strPort,
                                                     const CKeyRecord& key)
{
    if (!port.Open(strPort))
        return CInterfaceText::OpenComFailed;
    CPortCloser closer(port);
    if (!SendAcknowledged(port, key, false))
        return CInterfaceText::SendError;
    std::this_thread::sleep_for(g_defaultPauses.m_betweenLines);
    if (!SendAcknowledged(port, key, true))
        return CInterfaceText::SendError;
    return CInterfaceText::SendSuccessed;
}

bool CKeyExchange::SendAcknowledged(CSerialPort& port, const CKeyRecord& key, bool bSecond)
{
    const QByteArray strPanelKey = CPanelProtocol::PanelKeyNumber(key, bSecond);
    const QByteArray& strBody = CPanelProtocol::RecordBody(key, bSecond);
    if (!port.SendKeyCommand(key.m_nBaudIndex, strBody, strPanelKey, key.m_nGroup))
        return false;
    QByteArray strReply;
    return port.Read(strReply) > 0 && CPanelProtocol::IsAcknowledged(strReply, strPanelKey, strBody);
}

std::optional<unsigned int> CKeyExchange::QueryNumber(const QByteArray& strKeyNo, QueryButton button)
{
    const int nKey = CPanelProtocol::KeyNumberValue(strKeyNo);
    if (button == QueryButton::Key && (nKey == kAllBaudKey || nKey == kAreaBaudKey))
        return std::nullopt;
    const unsigned int nFirst = nKey == kPlusKey ? kFirstOfPlusKey : static_cast<unsigned int>(nKey);
    return button == QueryButton::Second ? nFirst + 1 : nFirst;
}

CKeyQueryResult CKeyExchange::Query(CSerialPort& port, const QString& strPort, const QByteArray& strKeyNo,
                                    QueryButton button)
{
    CKeyQueryResult result;
    if (!port.Open(strPort)) {
        result.m_outcome = CKeyQueryResult::Outcome::PortNotOpened;
        return result;
    }
    CPortCloser closer(port);
    QByteArray strReply;
    if (AskPanel(port, strKeyNo, button, strReply)) {
        result.m_outcome = CKeyQueryResult::Outcome::Answered;
        result.m_strReply = CPanelProtocol::WithoutLineEnd(strReply);
    }
    return result;
}

bool CKeyExchange::AskPanel(CSerialPort& port, const QByteArray& strKeyNo, QueryButton button,
                            QByteArray& strReply)
{
    const std::optional<unsigned int> nPanelKey = QueryNumber(strKeyNo, button);
    return nPanelKey ? port.QueryKey(strReply, *nPanelKey) : port.QueryVersion(strReply);
}

void CKeyExchange::SetDefaultPauses(const CExchangePauses& pauses)
{
    g_defaultPauses = pauses;
}

CExchangePauses CKeyExchange::DefaultPauses()
{
    return g_defaultPauses;
}
