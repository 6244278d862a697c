#pragma once

#include "KeyExchange.h"

#include <QCommandLineParser>
#include <QJsonObject>

class CCliSession;
class CSerialPort;

// What "version", "params" and "query" show of a query: the reply on
// standard output with Unix line ends (the final two characters dropped, as
// the key dialog does, and control bytes as \xHH), the failure on standard
// error, and with --json the same as one object.
class CQueryOutcome
{
public:
    // object holds the command's own fields. Returns the exit status.
    static int Show(const QCommandLineParser& parser, CCliSession& session, const CSerialPort& port,
                    const CKeyQueryResult& result, QJsonObject object);
};
