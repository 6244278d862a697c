#pragma once

#include "TelnetCodec.h"

#include <QByteArray>
#include <QString>

// The simulated panel's end of a network port, as a device server keeps it:
// it listens, serves one client at a time (a new one takes over from the
// last) and carries the bytes raw or, for RFC 2217, in Telnet with the
// COM-PORT-OPTION, confirming every setting and purge it is sent.
class CNetworkLine
{
public:
    explicit CNetworkLine(bool bRfc2217);
    ~CNetworkLine();

    CNetworkLine(const CNetworkLine&) = delete;
    CNetworkLine& operator=(const CNetworkLine&) = delete;

    // Listens on every address, IPv6 and IPv4, at nPort (0: any free port).
    bool Listen(quint16 nPort, QString& strError);
    // tcp://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
    QString Address() const;
    int ListenDescriptor() const { return m_nListen; }
    int ClientDescriptor() const { return m_nClient; }

    void Accept();
    // The data bytes the client sent; answers its Telnet requests. Closes
    // the connection when the client has gone.
    QByteArray ReadClient();
    // Data for the client; lost when none is connected, as on a line that
    // nobody listens to.
    void WriteData(const QByteArray& data);

private:
    // Leaves errno set when it fails.
    bool ListenOn(int nFamily, quint16 nPort);
    void Answer(const Telnet::CCommand& command);
    void Send(const QByteArray& bytes);
    void CloseClient();

    bool m_bRfc2217;
    int m_nListen = -1;
    int m_nClient = -1;
    quint16 m_nPort = 0;
    Telnet::CDecoder m_decoder;
};
