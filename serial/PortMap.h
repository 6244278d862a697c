#pragma once

#include <QString>

// Turns the port names the program works with, "COM1" to "COM5", into the
// device to open. Any other name, such as /dev/ttyUSB0, is a device already.
class CPortMap
{
public:
    static constexpr int kPortCount = 5;

    // "COMn" for n in 1..kPortCount.
    static QString PortName(int nPort);
    // n for "COM1".."COM5", 0 for any other name.
    static int PortNumber(const QString& strName);

    // On Linux "COMn" is the device named by the environment variable
    // DELVA_COMn, or else the n-th serial device the system lists, in the
    // order of their device paths; empty when there is none. On Windows the
    // name is the device.
    static QString DevicePath(const QString& strName);
};
