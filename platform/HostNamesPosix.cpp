#include "HostNames.h"

#include <netdb.h>
#include <sys/socket.h>

QStringList CHostNames::Resolve(const QByteArray& strAsciiHost)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResults = nullptr;
    if (::getaddrinfo(strAsciiHost.constData(), nullptr, &hints, &pResults) != 0)
        return {};
    QStringList addresses;
    for (const addrinfo* pResult = pResults; pResult; pResult = pResult->ai_next) {
        char host[NI_MAXHOST];
        if (::getnameinfo(pResult->ai_addr, pResult->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        const QString strAddress = QString::fromLatin1(host);
        if (!addresses.contains(strAddress))
            addresses << strAddress;
    }
    ::freeaddrinfo(pResults);
    return addresses;
}
