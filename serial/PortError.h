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
        // A lock file that names no live program keeps the port closed; it
        // is left for the user to remove (m_strLockFile).
        LockKept,
        // The terminal is in exclusive mode with no opener this user can see.
        ExclusiveLeft,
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
        // The device server ended the connection while it was set up;
        // m_strServerText holds what it said before, if anything.
        ServerClosed,
        // The device server sent more than the set-up may keep before it
        // answered the line settings.
        SetupFlood,
        // The process or the system has no descriptor left to open it with.
        TooManyFiles,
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
    // Held by this program itself: which of its windows or runs.
    QString m_strHolderHere;
    // LockKept: the lock file, and whether this user may remove it.
    QString m_strLockFile;
    bool m_bLockRemovable = false;
    // ServerClosed or Held by a device server: its own words, one line.
    QString m_strServerText;
    // NoPermission: the device's group when that group may use it, and
    // whether this user is a member already (though not yet in this
    // session); the owner when only the owner may.
    QString m_strGroup;
    QString m_strOwner;
    bool m_bMemberNotYetActive = false;
    // Missing: the serial devices present now.
    QStringList m_presentDevices;

    bool IsError() const { return m_kind != Kind::None; }
    // The kind of failure a system error number stands for.
    static Kind KindOfSystemError(int nErrno);
};
