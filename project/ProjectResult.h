#pragma once

#include <QString>

// The outcome of reading or writing a project file: what went wrong, if
// anything, and the file concerned.
class CProjectResult
{
public:
    enum class Fault {
        None,
        CannotOpen,
        CannotCreate,
        EndOfFile,
        UnexpectedClass,
        WrongSchema,
        BadFormat,
        WriteFailed,
        NotRegularFile, // a save onto a device, a pipe or another special file
        TooLarge,       // larger than CProject::kLargestSize
        NameNotRepresentable, // a name the system's character set cannot hold
        NotRegularInput, // an open of a device or a pipe where only a file will do
    };

    Fault m_fault = Fault::None;
    // The file it concerns; empty when a bare device was read or written.
    QString m_strFile;
    // The system's own words for a failed open or write ("No space left on
    // device"); empty when it gave none.
    QString m_strReason;
    // After a failed save: whether a file was there before (it is unchanged).
    bool m_bEarlierFile = true;

    // What it says to a person: CProjectResultText.
    bool Succeeded() const;
};
