#pragma once

#include <QString>

// The devices and addresses that the window's "Other..." gave to COM1..COM5,
// kept for the next start.
class CPortSettings
{
public:
    // Keeps strTarget for COMn and assigns it now; empty forgets it.
    static void Remember(int nPort, const QString& strTarget);
    static QString Remembered(int nPort);
    // Assigns what was kept to every COMn that DELVA_COMn does not name: a
    // port named when the program is started wins over one remembered.
    static void Restore();
};
