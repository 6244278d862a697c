#pragma once

#include "SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QTime>

// The one format of a trace line, "hh:mm:ss.zzz sent  /1+05A;": what
// delva-cli --trace prints and what the window's traffic view saves. Every
// event a port traces has a word of five letters: sent, read, quiet (no
// reply in time), purge, pause, stop, fail, and port for the line a trace
// starts with.
class CTraceLine
{
public:
    // strSource, when given, names the panel.
    static QString Event(const QTime& time, const CSerialPort::TraceNote& note, const QString& strSource = {});
    // What follows the event's word: the bytes escaped, the pause, the time
    // waited, the port's failure worded (CPortFailureText::Reason).
    static QString Detail(const CSerialPort::TraceNote& note);
    // The line a trace starts with: the device or address the port means.
    static QString Port(const QTime& time, const QString& strWhere, const QString& strSource = {});
};
