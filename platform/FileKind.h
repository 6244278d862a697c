#pragma once

#include <QString>

#include <optional>

// What kind of file a path names, as the system sees it, looked at without
// opening it (links followed); and which file it is, so that two paths to
// one file are known as one.
struct CFileKind
{
    enum class Kind { Missing, Regular, Directory, CharacterDevice, Pipe, Socket, Other };

    Kind m_kind = Kind::Missing;
    // A character device: which device it is, whatever path names it.
    quint64 m_nDevice = 0;
    // Which file it is: the same for every path to it.
    quint64 m_nFileSystem = 0;
    quint64 m_nFile = 0;

    bool Exists() const { return m_kind != Kind::Missing; }
    bool IsSameFile(const CFileKind& other) const;

    static CFileKind OfPath(const QString& strPath);
    // What a symbolic link holds, as written in it; nothing when strPath is
    // no link.
    static std::optional<QString> LinkTarget(const QString& strPath);
};
