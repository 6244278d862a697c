#pragma once

#include "ProjectResult.h"

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Reads the little-endian fields of a project file from a device. The first
// failure sticks: every later read fails too, and Fault() names the first.
// A length read from the file is trusted only as far as the device can
// back it, so a damaged prefix never leads to a large allocation. No more
// than nLargest bytes are read in all: past that the file is TooLarge.
class CArchiveReader
{
public:
    CArchiveReader(QIODevice& device, qint64 nLargest);

    bool ReadUInt8(quint8& nValue);
    bool ReadUInt16(quint16& nValue);
    bool ReadUInt32(quint32& nValue);
    bool ReadInt32(qint32& nValue);
    bool ReadBytes(quint64 nCount, QByteArray& bytes);
    // An 8-bit string with its length prefix; a wide string is converted to
    // the ANSI code page.
    bool ReadString(QByteArray& strText);

    // Marks the data read so far as unacceptable.
    void Reject(CProjectResult::Fault fault);
    CProjectResult::Fault Fault() const { return m_fault; }

private:
    // What one prefix says: a count of bytes, or of 16-bit units after the
    // wide-string marker.
    struct Length
    {
        quint64 nCount = 0;
        bool bWide = false;
    };

    bool ReadLength(Length& length, bool bAfterWideMarker);
    bool ReadRaw(char* pData, qint64 nCount);
    bool ReadSequential(quint64 nCount, QByteArray& bytes);

    bool WithinLimit(quint64 nCount);

    QIODevice& m_device;
    qint64 m_nLeft;
    CProjectResult::Fault m_fault = CProjectResult::Fault::None;
};
