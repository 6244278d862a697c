/*
 * Turns a host name into a list of distinct addresses. A literal is answered at once; another name
 * goes in its ASCII form to CHostNames, under the caller's deadline.
 */
#include "HostLookup.h"

#include "HostNames.h"

#include <QUrl>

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
    const CHostNames::Result resolved = CHostNames::Resolve(strAsciiHost, deadline);
    if (resolved.m_outcome == CHostNames::Outcome::TimedOut)
        return Outcome::TimedOut;
    QList<QHostAddress> found;
    for (const QString& strAddress : resolved.m_addresses) {
        const QHostAddress address(strAddress);
        if (!address.isNull() && !found.contains(address))
            found << address;
    }
    // Only here can the caller's list become empty; the returns above for an unusable name or a
    // time-out leave it untouched.
    addresses = found;
    return found.isEmpty() ? Outcome::NotFound : Outcome::Found;
}
