#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>

// The system's resolver, asked for the addresses of a host name. It may take
// far longer than a connection may (a DNS server that never answers costs 10
// to 20 s), so the question is given up at the deadline; the resolver then
// finishes on its own, with nothing of the caller's left for it to touch.
class CHostNames
{
public:
    enum class Outcome { Found, NotFound, TimedOut };

    struct Result
    {
        Outcome m_outcome = Outcome::NotFound;
        // Found: the addresses written as numbers, IPv4 and IPv6 alike, in
        // the resolver's order.
        QStringList m_addresses;
    };

    // strAsciiHost is the name in its ASCII form (QUrl::toAce).
    static Result Resolve(const QByteArray& strAsciiHost, const QDeadlineTimer& deadline);
};
