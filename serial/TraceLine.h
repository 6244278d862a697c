#pragma once

#include "SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QTime>

// The one format of a trace line, "hh:mm:ss.zzz sent  /1+05A;": what
// delva-cli --trace prints and what the window's traffic view saves.
class CTraceLine
{
public:
    // strSource, when given, names the panel.
    static QString Event(const QTime& time, CSerialPort::TraceEvent event, const QByteArray& strData,
                         const QString& strSource = {});
    // The line a trace starts with: the device or address the port means.
    static QString Port(const QTime& time, const QString& strWhere);
};
