#pragma once

#include <QString>
#include <QtGlobal>

// A device held open for this program alone, beyond the lock file Qt takes:
// programs such as picocom and pyserial honour flock, and the terminal's
// exclusive mode keeps out those that take no lock at all.
class CExclusiveDevice
{
public:
    // Takes the device open as nHandle; false with the system's reason when
    // another holds it.
    static bool Take(qintptr nHandle, QString& strReason);
    // The exclusive mode belongs to the terminal, not to the handle: left
    // set, it would keep others out after we are gone.
    static void Release(qintptr nHandle);
    // Whether the terminal is in exclusive mode: the system refuses every
    // opener but root, and keeps the mode after a program that set it has
    // died while the terminal stays open (a pseudo-terminal's other side,
    // another user's program).
    static bool IsHeldExclusively(const QString& strDevice);
};
