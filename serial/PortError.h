#pragma once

#include <QString>
#include <QStringList>

// Why a port did not open, kept by the port object for the message that
// follows "Open Com Failed!". Each kind carries only what its message needs.
struct CPortError
{
    enum class Kind {
        None,
        // No device of that name, or COMn has no device now.
        Missing,
        // COMn was bound to an adapter that has since been unplugged.
        AdapterGone,
        // Another program has the port: its lock file, flock or exclusive mode.
        Held,
        // The device's permissions keep this user out.
        NoPermission,
        // The device is no serial line (not a terminal).
        NotSerial,
        // The line cannot be set to 9600 8N1.
        LineSetup,
        // Network ports.
        BadAddress,
        HostNotFound,
        Refused,
        Unreachable,
        TimedOut,
        NoPortControl,
        // Anything else: m_strSystem says what.
        Other,
    };

    Kind m_kind = Kind::None;
    // The port as the user named it ("COM1", "/dev/ttyUSB0", "tcp://...").
    QString m_strPort;
    // The device or address it stood for.
    QString m_strDevice;
    // The system's own wording of the failure.
    QString m_strSystem;
    // Held: the holder's process id (0 when unknown) and name.
    qint64 m_nHolderPid = 0;
    QString m_strHolderName;
    // NoPermission: the device's group when that group may use it, and
    // whether this user is a member already (though not yet in this
    // session); the owner when only the owner may.
    QString m_strGroup;
    QString m_strOwner;
    bool m_bMemberNotYetActive = false;
    // Missing: the serial devices present now.
    QStringList m_presentDevices;

    bool IsError() const { return m_kind != Kind::None; }
};
