#pragma once

#include <QByteArray>
#include <QStringList>

// The system's resolver, asked for the addresses of a host name. It blocks
// for as long as the resolver takes, which may be far longer than any
// deadline of ours: callers run it where they can walk away from it.
class CHostNames
{
public:
    // The addresses of strAsciiHost (already in its ASCII form), written as
    // numbers, IPv4 and IPv6 alike, each once, in the resolver's order; empty
    // when it has none.
    static QStringList Resolve(const QByteArray& strAsciiHost);
};
