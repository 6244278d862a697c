/*
 * Holds a listening TCP socket and at most one client socket, as plain descriptors with -1 for
 * none, so that an outside poll loop can watch them. Accept swaps a client in, ReadClient returns
 * its data and WriteData sends data back. In RFC 2217 mode incoming bytes pass through the Telnet
 * decoder first, and the commands it finds are answered on the same socket. Listen has to succeed
 * before Accept can take a client.
 */
#include "NetworkLine.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kBacklog = 4;
constexpr int kSendWaitMs = 1000;

QString SystemError(const char* pszWhat)
{
    return QString::fromLocal8Bit(pszWhat) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

CNetworkLine::CNetworkLine(bool bRfc2217)
    : m_bRfc2217(bRfc2217)
{
}

CNetworkLine::~CNetworkLine()
{
    CloseClient();
    if (m_nListen >= 0)
        ::close(m_nListen);
}

bool CNetworkLine::Listen(quint16 nPort, QString& strError)
{
    // One IPv6 socket that also takes IPv4 clients, as a device server
    // reachable on every address does; a machine without IPv6 gets IPv4 alone.
    if (!ListenOn(AF_INET6, nPort) && !ListenOn(AF_INET, nPort)) {
        strError = SystemError(qPrintable(QStringLiteral("port %1").arg(nPort)));
        return false;
    }
    return true;
}

bool CNetworkLine::ListenOn(int nFamily, quint16 nPort)
{
    m_nListen = ::socket(nFamily, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0)
        return false;
    const int nOn = 1;
    // IPV6_V6ONLY has to be cleared before bind for the socket to take IPv4 clients too.
    const int nOff = 0;
    ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    sockaddr_storage address{};
    socklen_t nLength = 0;
    if (nFamily == AF_INET6) {
        ::setsockopt(m_nListen, IPPROTO_IPV6, IPV6_V6ONLY, &nOff, sizeof nOff);
        auto* pAddress = reinterpret_cast<sockaddr_in6*>(&address);
        pAddress->sin6_family = AF_INET6;
        pAddress->sin6_addr = in6addr_any;
        pAddress->sin6_port = htons(nPort);
        nLength = sizeof(sockaddr_in6);
    } else {
        auto* pAddress = reinterpret_cast<sockaddr_in*>(&address);
        pAddress->sin_family = AF_INET;
        pAddress->sin_addr.s_addr = htonl(INADDR_ANY);
        pAddress->sin_port = htons(nPort);
        nLength = sizeof(sockaddr_in);
    }
    // With nPort 0 the system picks the port in bind, so getsockname has to read back the real one
    // for Address.
    if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), nLength) != 0 || ::listen(m_nListen, kBacklog) != 0
        || ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
        // close may change errno, and Listen still needs the cause of the failure for its message.
        const int nError = errno;
        ::close(m_nListen);
        m_nListen = -1;
        errno = nError;
        return false;
    }
    m_nPort = ntohs(nFamily == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return true;
}

QString CNetworkLine::Address() const
{
    return (m_bRfc2217 ? QStringLiteral("rfc2217://127.0.0.1:") : QStringLiteral("tcp://127.0.0.1:"))
        + QString::number(m_nPort);
}

void CNetworkLine::Accept()
{
    // A failed accept leaves the present client connected, since it is closed only once its
    // successor is there.
    const int nClient = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (nClient < 0)
        return;
    CloseClient();
    m_nClient = nClient;
    // Replies may go out a byte at a time; without this option TCP could hold small pieces back
    // and join them.
    const int nNoDelay = 1;
    ::setsockopt(m_nClient, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof nNoDelay);
    // A Telnet sequence the last client left half sent must not run into the first bytes of the
    // new one.
    m_decoder = Telnet::CDecoder();
}

QByteArray CNetworkLine::ReadClient()
{
    char buffer[kReadChunk];
    const ssize_t nRead = ::read(m_nClient, buffer, sizeof buffer);
    if (nRead <= 0) {
        if (nRead == 0 || (errno != EAGAIN && errno != EINTR))
            CloseClient();
        return {};
    }
    const QByteArray bytes(buffer, nRead);
    if (!m_bRfc2217)
        return bytes;
    QByteArray data;
    QList<Telnet::CCommand> commands;
    m_decoder.Feed(bytes, data, commands);
    for (const Telnet::CCommand& command : commands)
        Answer(command);
    return data;
}

void CNetworkLine::WriteData(const QByteArray& data)
{
    Send(m_bRfc2217 ? Telnet::Escaped(data) : data);
}

// Binary mode and port control are agreed to; every other option refused.
// Settings are confirmed as they were asked, as a device server that could
// set them does.
void CNetworkLine::Answer(const Telnet::CCommand& command)
{
    const bool bWanted = command.m_nOption == Telnet::kBinary || command.m_nOption == Telnet::kComPort;
    switch (command.m_nVerb) {
    case Telnet::kWill:
        Send(Telnet::Negotiation(bWanted ? Telnet::kDo : Telnet::kDont, command.m_nOption));
        break;
    // Port control is for the client to offer with WILL, so a DO for it is refused while one for
    // binary mode is accepted.
    case Telnet::kDo:
        Send(Telnet::Negotiation(bWanted && command.m_nOption != Telnet::kComPort ? Telnet::kWill : Telnet::kWont,
                                 command.m_nOption));
        break;
    case Telnet::kSb:
        // The cast keeps codes from 128 up from turning negative and passing the test where char
        // is signed.
        if (command.m_nOption == Telnet::kComPort && !command.m_payload.isEmpty()
            && static_cast<std::uint8_t>(command.m_payload.at(0)) < Telnet::kServerOffset) {
            // The confirmation is the request with its code raised into the server's range, as RFC
            // 2217 answers 1 with 101.
            QByteArray answer = command.m_payload;
            answer[0] = static_cast<char>(answer.at(0) + Telnet::kServerOffset);
            Send(Telnet::Subnegotiation(Telnet::kComPort, answer));
        }
        break;
    default:
        break;
    }
}

void CNetworkLine::Send(const QByteArray& bytes)
{
    qsizetype nDone = 0;
    while (m_nClient >= 0 && nDone < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the program.
        const ssize_t nWritten = ::send(m_nClient, bytes.constData() + nDone, bytes.size() - nDone, MSG_NOSIGNAL);
        if (nWritten > 0) {
            nDone += nWritten;
            continue;
        }
        pollfd pfd{m_nClient, POLLOUT, 0};
        if (nWritten < 0 && (errno == EAGAIN || errno == EINTR) && ::poll(&pfd, 1, kSendWaitMs) > 0)
            continue;
        CloseClient();
    }
}

void CNetworkLine::CloseClient()
{
    if (m_nClient >= 0)
        ::close(m_nClient);
    m_nClient = -1;
}
