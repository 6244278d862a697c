#pragma once

#include "PortTransport.h"
#include "TelnetCodec.h"

#include <QTcpSocket>

#include <chrono>

// A serial line behind a device server: tcp://HOST:PORT carries the bytes
// as they are (the server sets the line by its own configuration);
// rfc2217://HOST:PORT speaks Telnet with the COM-PORT-OPTION, so that this
// side sets the line and purges the server's buffers.
class CNetworkTransport : public CPortTransport
{
public:
    // Looking up the host and connecting, and the line settings' answers,
    // may take this long.
    static constexpr std::chrono::milliseconds kConnectTimeout{3000};
    // What the set-up takes from the server before it has answered the
    // line settings: far more than a negotiation needs, so that a server
    // that floods is dropped instead of filling memory.
    static constexpr qint64 kSetupLimit = 16 * 1024;

    explicit CNetworkTransport(const QString& strAddress);
    ~CNetworkTransport() override;

    // HOST and PORT of tcp://HOST:PORT or rfc2217://HOST:PORT ([::1] for an
    // IPv6 host); false when strAddress is neither.
    static bool ParseAddress(const QString& strAddress, QString& strHost, quint16& nPort, bool& bRfc2217);

    bool Open(CPortError& error) override;
    bool Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error) override;
    bool Write(const QByteArray& bytes, const QDeadlineTimer& deadline) override;
    QByteArray ReadSome(qsizetype nMax, const QDeadlineTimer& deadline, int nWake) override;
    bool HasFailed() const override;
    void ClearError() override;
    bool Discard() override;
    void Close() override;
    void DescribeFailure(CPortError& error) const override;

private:
    bool Connect(const QString& strHost, quint16 nPort, CPortError& error);
    bool AwaitRefusal(const QDeadlineTimer& deadline, CPortError& error);
    bool ConfigureLine(quint32 nBaudRate, CPortError& error);
    bool SendSetup(const QByteArray& bytes, const QDeadlineTimer& deadline, CPortError& error);
    bool AwaitSetupBytes(const QDeadlineTimer& deadline, CPortError::Kind timeoutKind, CPortError& error);
    void ClosedByServer(CPortError& error) const;
    bool AwaitComPortAnswers(QList<std::uint8_t> pending, quint32 nBaudRate, const QDeadlineTimer& deadline,
                             CPortError& error);
    bool SendRaw(const QByteArray& bytes, const QDeadlineTimer& deadline);
    // Reads what the socket holds into m_data, answering Telnet requests.
    void TakeIncoming();
    void Answer(const Telnet::CCommand& command);

    QString m_strAddress;
    QTcpSocket m_socket;
    // While the line is set up: the bytes taken so far, and the first data
    // bytes, which hold the server's words when it refuses us.
    bool m_bSettingUp = false;
    qint64 m_nSetupBytes = 0;
    QByteArray m_serverWords;
    bool m_bRfc2217 = false;
    bool m_bFailed = false;
    Telnet::CDecoder m_decoder;
    QByteArray m_data;
    QList<Telnet::CCommand> m_comPortAnswers;
    // Option agreement as negotiated: what we said of ourselves (WILL/WONT)
    // and asked of the server (DO/DONT), so no request is answered twice.
    QList<std::uint8_t> m_willSent;
    QList<std::uint8_t> m_wontSent;
    QList<std::uint8_t> m_doSent;
    QList<std::uint8_t> m_dontSent;
    bool m_bComPortRefused = false;
    bool m_bComPortAgreed = false;
};
