#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>

// The addresses of a device server's host name. The system's resolver may
// wait far longer than a connection may take (a DNS server that never
// answers costs 10 to 20 s), so the look-up runs on a thread of its own and
// is given up at the deadline; the thread ends whenever the resolver does.
class CHostLookup
{
public:
    enum class Outcome { Found, NotFound, TimedOut };

    // An address literal is taken as it stands, without asking anyone.
    static Outcome Lookup(const QString& strHost, const QDeadlineTimer& deadline, QList<QHostAddress>& addresses);
};
