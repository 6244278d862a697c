#include "HostLookup.h"

#include "HostNames.h"

#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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
    QList<QHostAddress> addresses;
    for (const QString& strAddress : CHostNames::Resolve(strHost)) {
        const QHostAddress address(strAddress);
        if (!address.isNull() && !addresses.contains(address))
            addresses << address;
    }
    const std::lock_guard lock(state->m_mutex);
    state->m_bDone = true;
    state->m_bFound = !addresses.isEmpty();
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
