#pragma once

#include <QStringList>

class CPtyPair;

// Puts every program-wide value back to how the program starts, and maps
// COM1..COM5 to the given devices (an empty entry: no such port), so tests
// never see the machine's own serial ports.
class CProgramState
{
public:
    static void Reset(const QStringList& comDevices = {});
};
