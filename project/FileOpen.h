#pragma once

#include <QString>

class QFile;

// Opens a file for reading. The window's thread must never wait on a file:
// opening a FIFO waits until something writes to it, and opening a device
// may wait for a line or change it. Where only a regular file will do, such
// a file is refused before it is opened (and the opened file is looked at
// again, in case the name was swapped meanwhile). delva-cli reads pipes and
// standard input too.
class CFileOpen
{
public:
    enum class Accept { AnyInput, RegularFileOnly };
    enum class Fault { None, NotRegularFile, CannotOpen };

    struct Result
    {
        Fault m_fault = Fault::None;
        // The system's words for a file that did not open.
        QString m_strReason;

        bool Succeeded() const { return m_fault == Fault::None; }
    };

    // file names the path; on success it is open read-only.
    static Result ForReading(QFile& file, Accept accept);
};
