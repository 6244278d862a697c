/*
 * Encodes integers, byte blocks and length-prefixed strings in little-endian order. Everything
 * ends in WriteRaw(), where the first failure sets m_bFailed and turns later writes into no-ops,
 * so a caller can write a whole sequence and check once at the end.
 */
#include "ArchiveWriter.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint8 kLongerLength = 0xFF;
constexpr quint16 kLongestLength = 0xFFFF;
// Up to these sizes the one-byte and the 16-bit prefix suffice; 0xFF and
// 0xFFFE and 0xFFFF are markers, not lengths.
constexpr qsizetype kLastShortLength = 254;
constexpr qsizetype kLastMediumLength = 65533;
constexpr quint64 kLastLongLength = 0xFFFFFFFF;

} // namespace

CArchiveWriter::CArchiveWriter(QIODevice& device) : m_device(device) {}

void CArchiveWriter::WriteRaw(const char* pData, qint64 nCount)
{
    if (m_bFailed)
        return;
    qint64 nDone = 0;
    while (nDone < nCount) {
        const qint64 nWritten = m_device.write(pData + nDone, nCount - nDone);
        // A write of 0 bytes counts as failure too; otherwise the loop might never end.
        if (nWritten <= 0) {
            m_bFailed = true;
            return;
        }
        nDone += nWritten;
    }
}

void CArchiveWriter::WriteUInt8(quint8 nValue)
{
    const char ch = char(nValue);
    WriteRaw(&ch, 1);
}

void CArchiveWriter::WriteUInt16(quint16 nValue)
{
    char data[2];
    qToLittleEndian(nValue, data);
    WriteRaw(data, sizeof data);
}

void CArchiveWriter::WriteUInt32(quint32 nValue)
{
    char data[4];
    qToLittleEndian(nValue, data);
    WriteRaw(data, sizeof data);
}

void CArchiveWriter::WriteInt32(qint32 nValue)
{
    WriteUInt32(quint32(nValue));
}

void CArchiveWriter::WriteBytes(const QByteArray& bytes)
{
    WriteRaw(bytes.constData(), bytes.size());
}

// Picks the shortest prefix that holds the length: 254 gives FE, 255 gives FF FF 00, and 65534,
// which would read as the wide marker in 16 bits, gives FF FF FF FE FF 00 00. A string that is too
// long fails before any of its bytes are written.
void CArchiveWriter::WriteString(const QByteArray& strText)
{
    const qsizetype nLength = strText.size();
    if (nLength <= kLastShortLength) {
        WriteUInt8(quint8(nLength));
    } else if (nLength <= kLastMediumLength) {
        WriteUInt8(kLongerLength);
        WriteUInt16(quint16(nLength));
    } else if (quint64(nLength) <= kLastLongLength) {
        WriteUInt8(kLongerLength);
        WriteUInt16(kLongestLength);
        WriteUInt32(quint32(nLength));
    } else {
        // The format has no prefix for 4 GB and more.
        m_bFailed = true;
        return;
    }
    WriteBytes(strText);
}
