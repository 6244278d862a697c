#include "HostNames.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

namespace {

// One asynchronous request: the resolver writes into m_block until it has
// finished with it, so it must not move nor go before then.
struct CRequest
{
    explicit CRequest(QByteArray strHost)
        : m_strHost(std::move(strHost))
    {
        m_hints.ai_family = AF_UNSPEC;
        m_hints.ai_socktype = SOCK_STREAM;
        m_block.ar_name = m_strHost.constData();
        m_block.ar_request = &m_hints;
    }
    ~CRequest()
    {
        if (m_block.ar_result)
            ::freeaddrinfo(m_block.ar_result);
    }
    CRequest(const CRequest&) = delete;
    CRequest& operator=(const CRequest&) = delete;

    bool IsPending() const { return ::gai_error(const_cast<gaicb*>(&m_block)) == EAI_INPROGRESS; }

    const QByteArray m_strHost;
    addrinfo m_hints{};
    gaicb m_block{};
};

// The requests given up while the resolver still had them; never destroyed
// as a whole, since the resolver may write into one while the program ends.
std::mutex g_abandonedMutex;
std::vector<std::unique_ptr<CRequest>>& Abandoned()
{
    static auto* pAbandoned = new std::vector<std::unique_ptr<CRequest>>;
    return *pAbandoned;
}

void FreeFinishedAbandoned()
{
    const std::lock_guard lock(g_abandonedMutex);
    std::erase_if(Abandoned(), [](const std::unique_ptr<CRequest>& pRequest) { return !pRequest->IsPending(); });
}

void GiveUp(std::unique_ptr<CRequest> pRequest)
{
    if (::gai_cancel(&pRequest->m_block) != EAI_NOTCANCELED)
        return;
    const std::lock_guard lock(g_abandonedMutex);
    Abandoned().push_back(std::move(pRequest));
}

// Until the request is answered or the deadline passes; a signal does not
// end the wait early.
void AwaitAnswer(const CRequest& request, const QDeadlineTimer& deadline)
{
    const gaicb* const requests[] = {&request.m_block};
    while (request.IsPending()) {
        const std::chrono::nanoseconds remaining = deadline.remainingTimeAsDuration();
        if (remaining <= std::chrono::nanoseconds::zero())
            return;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining);
        const timespec wait{time_t(seconds.count()), long((remaining - seconds).count())};
        ::gai_suspend(requests, 1, &wait);
    }
}

QStringList NumericAddresses(const addrinfo* pResults)
{
    QStringList addresses;
    for (const addrinfo* pResult = pResults; pResult; pResult = pResult->ai_next) {
        char host[NI_MAXHOST];
        if (::getnameinfo(pResult->ai_addr, pResult->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses << QString::fromLatin1(host);
    }
    return addresses;
}

} // namespace

// The C library's asynchronous look-up, so that a question given up at its
// deadline needs no thread of ours left behind to finish it.
CHostNames::Result CHostNames::Resolve(const QByteArray& strAsciiHost, const QDeadlineTimer& deadline)
{
    FreeFinishedAbandoned();
    auto pRequest = std::make_unique<CRequest>(strAsciiHost);
    gaicb* requests[] = {&pRequest->m_block};
    if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0)
        return {Outcome::NotFound, {}};
    AwaitAnswer(*pRequest, deadline);
    if (pRequest->IsPending()) {
        GiveUp(std::move(pRequest));
        return {Outcome::TimedOut, {}};
    }
    if (::gai_error(&pRequest->m_block) != 0)
        return {Outcome::NotFound, {}};
    const QStringList addresses = NumericAddresses(pRequest->m_block.ar_result);
    return {addresses.isEmpty() ? Outcome::NotFound : Outcome::Found, addresses};
}
