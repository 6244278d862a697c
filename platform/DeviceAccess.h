#pragma once

#include <QString>

// Whether this user may use a device, and if not, what would help: the
// device missing, no device at all, or permissions that keep the user out
// (and then the group to join, or the owner who alone may use it).
class CDeviceAccess
{
public:
    enum class Verdict { Usable, Missing, NotDevice, NoPermission };

    struct Result
    {
        Verdict m_verdict = Verdict::Usable;
        // Missing, NoPermission: the system's error number and its words.
        int m_nError = 0;
        QString m_strSystem;
        // NoPermission: the device's group when that group may read and
        // write it, and whether the user is a member already though not yet
        // in this session (a new member gets it at the next login); the
        // owner when only the owner may.
        QString m_strGroup;
        bool m_bMemberNotYetActive = false;
        QString m_strOwner;
    };

    static Result Check(const QString& strDevice);
    // Whether the device is a terminal; a character device that is none
    // (/dev/null) fails a line's set-up. True when it cannot be opened to
    // tell, so that the open's own failure speaks.
    static bool IsTerminal(const QString& strDevice);
};
