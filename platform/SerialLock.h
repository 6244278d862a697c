#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The classic UUCP lock files that terminal programs (minicom, picocom,
// cu, Kermit) and Qt leave in /run/lock or /var/lock: LCK..<device> holding
// the holder's process id, as ten ASCII columns and a newline, as a bare
// decimal number, or as a binary int.
class CSerialLock
{
public:
    struct CHolder
    {
        // 0 when no live process is known to hold the port: then
        // m_strLockFile is a lock file that is kept though it names no live
        // program (unreadable, not a regular file, a pid that cannot be, or
        // a stale one this user may not remove).
        qint64 m_nPid = 0;
        QString m_strName;
        QString m_strLockFile;
        // Whether this user may remove m_strLockFile.
        bool m_bRemovable = false;
    };

    // The program that holds strDevice by a lock file, if any. A lock file
    // whose process is gone is stale and removed; any other is left as it is.
    // Lock files are opened only when they are regular files, never through
    // a link and never waiting, so a FIFO in their place cannot stall us.
    static std::optional<CHolder> LiveHolder(const QString& strDevice);

    // Another process that has strCanonicalDevice open, where the system
    // lets us see it.
    static std::optional<CHolder> OtherOpener(const QString& strCanonicalDevice);

    // The names a lock file for strDevice may have, without directory.
    static QStringList LockNames(const QString& strDevice);
    // The process id a lock file holds; nothing when it holds none for sure.
    // The ASCII forms are read first: four bytes that spell a number ("350\n")
    // are that number, not a binary int.
    static std::optional<qint64> LockPid(const QByteArray& contents);
    // Alive and not a zombie: a zombie holds no descriptors.
    static bool IsProcessAlive(qint64 nPid);
    // The command name of a running process; empty when the system hides it.
    static QString ProcessName(qint64 nPid);

    // Where lock files are looked for.
    static QStringList LockDirectories();
};
