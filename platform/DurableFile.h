#pragma once

#include <QString>

#include <optional>

// What a save that replaces a file needs of the system beyond Qt's
// QSaveFile: the earlier file's owner and mode kept, the data forced to disk
// before the new file takes the old one's place, and whether the folder
// takes a new file at all.
class CDurableFile
{
public:
    struct Ownership
    {
        quint32 m_nUser = 0;
        quint32 m_nGroup = 0;
        quint32 m_nMode = 0;
    };

    // Nothing when there is no file at strPath (or it cannot be looked at).
    static std::optional<Ownership> OwnershipOf(const QString& strPath);
    // Gives the file open as nHandle the earlier file's mode, and, as root,
    // its owner and group, so that a save by root does not hand a user's
    // file to root.
    static void Keep(int nHandle, const Ownership& earlier);
    // Forces the file's data to disk: some file systems report a lack of
    // room only then. A file that cannot be forced (a file system without
    // the call) counts as written. False with the system's reason.
    static bool Sync(int nHandle, QString& strReason);
    // Whether a new file can be made in strFolder; false with the system's
    // reason.
    static bool FolderTakesNewFile(const QString& strFolder, QString& strReason);
};
