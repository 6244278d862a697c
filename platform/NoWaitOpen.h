#pragma once

#include <QString>

// Opens a regular file for reading without ever waiting: opening a FIFO
// waits until something writes to it, and opening a device may wait for a
// line or change it. The name is looked at first, the open does not block,
// and the opened file is looked at again, in case the name was swapped
// meanwhile. The handle then reads as any other, blocking.
class CNoWaitOpen
{
public:
    enum class Outcome { Opened, NotRegularFile, Failed };

    struct Result
    {
        Outcome m_outcome = Outcome::Failed;
        // Opened: the handle, for QFile::open, which takes it over.
        int m_nHandle = -1;
        // Failed: the system's words.
        QString m_strReason;
    };

    static Result RegularFile(const QString& strPath);
    // Closes a handle nothing took over.
    static void Close(int nHandle);
};
