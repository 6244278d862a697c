#include "HostNames.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace {

// What the look-up thread hands back; shared, as an abandoned look-up
// outlives the caller that gave up on it.
struct CLookupState
{
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    QStringList m_addresses;
};

QStringList NumericAddresses(const QByteArray& strHost)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResults = nullptr;
    if (::getaddrinfo(strHost.constData(), nullptr, &hints, &pResults) != 0)
        return {};
    QStringList addresses;
    for (const addrinfo* pResult = pResults; pResult; pResult = pResult->ai_next) {
        char host[NI_MAXHOST];
        if (::getnameinfo(pResult->ai_addr, pResult->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses << QString::fromLatin1(host);
    }
    ::freeaddrinfo(pResults);
    return addresses;
}

void ResolveInto(const QByteArray& strHost, const std::shared_ptr<CLookupState>& state)
{
    QStringList addresses = NumericAddresses(strHost);
    const std::lock_guard lock(state->m_mutex);
    state->m_bDone = true;
    state->m_addresses = std::move(addresses);
    state->m_done.notify_all();
}

} // namespace

CHostNames::Result CHostNames::Resolve(const QByteArray& strAsciiHost, const QDeadlineTimer& deadline)
{
    auto state = std::make_shared<CLookupState>();
    std::thread(ResolveInto, strAsciiHost, state).detach();
    std::unique_lock lock(state->m_mutex);
    if (!state->m_done.wait_for(lock, deadline.remainingTimeAsDuration(), [&state] { return state->m_bDone; }))
        return {Outcome::TimedOut, {}};
    return {state->m_addresses.isEmpty() ? Outcome::NotFound : Outcome::Found, state->m_addresses};
}
