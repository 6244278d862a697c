#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>

// The addresses of a device server's host name. The system's resolver may
// wait far longer than a connection may take (a DNS server that never
// answers costs 10 to 20 s), so the look-up is the C library's asynchronous
// one and is given up at the deadline: no thread of ours waits on the
// resolver, and nothing is left that the program would wait for when it
// ends. A request given up stays where the resolver writes its answer until
// the resolver has done so, and is freed by a later look-up.
class CHostLookup
{
public:
    enum class Outcome { Found, NotFound, TimedOut };

    // An address literal is taken as it stands, without asking anyone.
    static Outcome Lookup(const QString& strHost, const QDeadlineTimer& deadline, QList<QHostAddress>& addresses);
};
