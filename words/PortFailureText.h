#pragma once

#include "PortError.h"

#include <QString>

// What the user reads when a port does not open: "Open Com Failed!" and,
// on a second line, why and what to do, in the interface language.
class CPortFailureText
{
public:
    // The second line alone; empty when error holds no failure.
    static QString Reason(const CPortError& error);
    // "COM1 (/dev/ttyUSB0)", or the name alone when it is the device itself.
    static QString PortShown(const QString& strPort, const QString& strDevice);
    // strPort and what it stands for now.
    static QString Where(const QString& strPort);
    // "No reply from COM1 (/dev/ttyS0).", for the line under a failed
    // exchange, so that a silent panel is looked for on the right device.
    static QString NoReply(const QString& strPort);
    // "Open Com Failed!", then the reason on a line of its own.
    static QString Message(const CPortError& error);
};
