#include "HostLookup.h"

#include <QUrl>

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
    bool m_bFound = false;
    QList<QHostAddress> m_addresses;
};

void Resolve(const QByteArray& strHost, const std::shared_ptr<CLookupState>& state)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResults = nullptr;
    const bool bFound = ::getaddrinfo(strHost.constData(), nullptr, &hints, &pResults) == 0;
    QList<QHostAddress> addresses;
    for (const addrinfo* pResult = pResults; bFound && pResult; pResult = pResult->ai_next) {
        const QHostAddress address(pResult->ai_addr);
        if (!address.isNull() && !addresses.contains(address))
            addresses << address;
    }
    if (pResults)
        ::freeaddrinfo(pResults);
    const std::lock_guard lock(state->m_mutex);
    state->m_bDone = true;
    state->m_bFound = bFound && !addresses.isEmpty();
    state->m_addresses = addresses;
    state->m_done.notify_all();
}

} // namespace

CHostLookup::Outcome CHostLookup::Lookup(const QString& strHost, const QDeadlineTimer& deadline,
                                         QList<QHostAddress>& addresses)
{
    if (QHostAddress literal; literal.setAddress(strHost)) {
        addresses = {literal};
        return Outcome::Found;
    }
    const QByteArray strAsciiHost = QUrl::toAce(strHost);
    if (strAsciiHost.isEmpty())
        return Outcome::NotFound;
    auto state = std::make_shared<CLookupState>();
    std::thread(Resolve, strAsciiHost, state).detach();
    std::unique_lock lock(state->m_mutex);
    if (!state->m_done.wait_for(lock, deadline.remainingTimeAsDuration(),
                                [&state] { return state->m_bDone; }))
        return Outcome::TimedOut;
    addresses = state->m_addresses;
    return state->m_bFound ? Outcome::Found : Outcome::NotFound;
}
