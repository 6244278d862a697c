#pragma once

#include <QByteArray>
#include <QString>

// Saves bytes to a path the one safe way: only onto a regular file (or a new
// one), staged beside it, written unbuffered, forced to disk and only then put
// in its place, so that a failure leaves the earlier file as it was. Project
// files and every other file the programs write go through it.
class CFileSave
{
public:
    enum class Fault {
        None,
        // A device, a pipe, or a name under /dev or /proc (/dev/stdout).
        NotRegularFile,
        // The name came with bytes the system's character set cannot hold,
        // so writing it would make a file of another name.
        NameNotRepresentable,
        CannotCreate,
        WriteFailed,
    };

    struct Result
    {
        Fault m_fault = Fault::None;
        // The system's own words ("No space left on device"); may be empty.
        QString m_strReason;
        // A file was there before the save; after a failure it is unchanged.
        bool m_bEarlierFile = false;

        // Why it failed, for a person: CProjectResultText::SaveReason.
        bool Succeeded() const { return m_fault == Fault::None; }
    };

    // What Save would refuse before writing a byte, and whether the folder
    // takes a new file: for callers that must know before they start work
    // whose results the file is to hold.
    static Result CheckTarget(const QString& strPath);
    // As root, a file replaced keeps its owner, group and mode.
    static Result Save(const QString& strPath, const QByteArray& bytes);
    // Whether a name taken from the system (an argument, a folder listing)
    // lost bytes on its way into a QString.
    static bool IsRepresentable(const QString& strPath);
};
