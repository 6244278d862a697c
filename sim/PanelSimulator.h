#pragma once

#include "SimulatorOptions.h"

#include <QByteArray>

#include <array>
#include <map>
#include <optional>

// The panel's side of the protocol: it stores what the key lines carry and
// answers each line the way the program expects a TOVIK panel to. It knows
// nothing of time or of the serial line; the pty server delivers the lines.
class CPanelSimulator
{
public:
    static constexpr qsizetype kMaxReplyLength = 2048;

    explicit CPanelSimulator(const CSimulatorOptions& options = {});

    // The reply to one complete line ("/" ... ";"); nothing while the panel
    // keeps silent. Every reply ends with "\r\n".
    std::optional<QByteArray> Answer(const QByteArray& strLine);

    // What panel key nPanelKey holds; empty when it holds nothing.
    QByteArray StoredCommand(int nPanelKey) const;

private:
    struct CStoredKey
    {
        int m_nGroup = 0;
        QByteArray m_strCommand;
    };

    QByteArray Reply(const QByteArray& strBody);
    QByteArray OrdinaryKeyReply(const QByteArray& strBody);
    QByteArray TwoCommandKeyReply(const QByteArray& strBody);
    QByteArray PanelQueryReply(const QByteArray& strBody);
    QByteArray AllBaudReply(const QByteArray& strArguments);
    QByteArray AreaBaudReply(const QByteArray& strArguments);
    QByteArray KeyQueryReply(const QByteArray& strNumber) const;
    QByteArray StoreKey(int nPanelKey, int nGroup, const QByteArray& strCommand);
    QByteArray Acknowledgement(const QByteArray& strText) const;
    QByteArray Listing() const;
    QByteArray ListingLine(int nPanelKey) const;
    QByteArray WithZeroByte(QByteArray strReply) const;

    CSimulatorOptions m_options;
    int m_nLinesAnswered = 0;
    std::map<int, CStoredKey> m_keys;
    int m_nAllBaudIndex = 0;
    std::array<int, 3> m_areaBaudIndex{};
};
