/*
 * Decodes integers, byte blocks and length-prefixed strings from a device that may be damaged or
 * cut short. Everything passes through ReadRaw(), which refuses once a fault is set and charges
 * each completed read against the byte allowance. ReadString() takes its prefix from ReadLength()
 * and its content from ReadBytes(), which handles devices with and without a known size
 * differently. Output arguments are assigned only on success.
 */
#include "ArchiveReader.h"

#include "CodePage.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

constexpr quint8 kLongerLength = 0xFF;
constexpr quint16 kWideMarker = 0xFFFE;
constexpr quint16 kLongestLength = 0xFFFF;
// Devices without a known size are read in pieces of this size, so memory
// grows only with what actually arrives.
constexpr std::size_t kSequentialChunk = 16 * 1024;

} // namespace

CArchiveReader::CArchiveReader(QIODevice& device, qint64 nLargest) : m_device(device), m_nLeft(nLargest) {}

// Compares unsigned, so a huge count cannot turn negative and pass. This relies on m_nLeft not
// being negative: nLargest must be 0 or more, and ReadRaw() subtracts only what was checked here.
bool CArchiveReader::WithinLimit(quint64 nCount)
{
    if (nCount > quint64(m_nLeft)) {
        Reject(CProjectResult::Fault::TooLarge);
        return false;
    }
    return true;
}

void CArchiveReader::Reject(CProjectResult::Fault fault)
{
    if (m_fault == CProjectResult::Fault::None)
        m_fault = fault;
}

bool CArchiveReader::ReadRaw(char* pData, qint64 nCount)
{
    if (m_fault != CProjectResult::Fault::None)
        return false;
    if (!WithinLimit(quint64(nCount)))
        return false;
    qint64 nDone = 0;
    // A device may deliver less than asked, so reading goes on until the count is full. An error
    // and the end of the data both end as EndOfFile.
    while (nDone < nCount) {
        const qint64 nRead = m_device.read(pData + nDone, nCount - nDone);
        if (nRead <= 0) {
            Reject(CProjectResult::Fault::EndOfFile);
            return false;
        }
        nDone += nRead;
    }
    m_nLeft -= nCount;
    return true;
}

bool CArchiveReader::ReadUInt8(quint8& nValue)
{
    char ch = 0;
    if (!ReadRaw(&ch, 1))
        return false;
    nValue = quint8(ch);
    return true;
}

bool CArchiveReader::ReadUInt16(quint16& nValue)
{
    char data[2];
    if (!ReadRaw(data, sizeof data))
        return false;
    nValue = qFromLittleEndian<quint16>(data);
    return true;
}

bool CArchiveReader::ReadUInt32(quint32& nValue)
{
    char data[4];
    if (!ReadRaw(data, sizeof data))
        return false;
    nValue = qFromLittleEndian<quint32>(data);
    return true;
}

bool CArchiveReader::ReadInt32(qint32& nValue)
{
    quint32 nBits = 0;
    if (!ReadUInt32(nBits))
        return false;
    nValue = qint32(nBits);
    return true;
}

bool CArchiveReader::ReadBytes(quint64 nCount, QByteArray& bytes)
{
    if (m_fault != CProjectResult::Fault::None)
        return false;
    if (m_device.isSequential())
        return ReadSequential(nCount, bytes);
    // Checked before the buffer is allocated: a prefix claiming 4,000,000,000 bytes with 10 left
    // in the file fails here as EndOfFile, even if it is also over the limit.
    const qint64 nLeft = std::max<qint64>(m_device.size() - m_device.pos(), 0);
    if (nCount > quint64(nLeft)) {
        Reject(CProjectResult::Fault::EndOfFile);
        return false;
    }
    if (!WithinLimit(nCount))
        return false;
    QByteArray data(qsizetype(nCount), Qt::Uninitialized);
    if (!ReadRaw(data.data(), qint64(nCount)))
        return false;
    bytes = std::move(data);
    return true;
}

// The limit is checked for each piece, not for nCount up front. 40,000 bytes come as 16,384,
// 16,384 and 7,232.
bool CArchiveReader::ReadSequential(quint64 nCount, QByteArray& bytes)
{
    QByteArray data;
    std::array<char, kSequentialChunk> piece;
    while (quint64(data.size()) < nCount) {
        const qint64 nPiece = qint64(std::min<quint64>(nCount - data.size(), piece.size()));
        if (!ReadRaw(piece.data(), nPiece))
            return false;
        data.append(piece.data(), nPiece);
    }
    bytes = std::move(data);
    return true;
}

// Widens the prefix step by step: 05 is 5; FF 2C 01 is 300; FF FF FF is followed by a 32-bit
// count. FF FE FF marks a wide string, and the prefix after it is read by one further call, so FF
// FE FF 05 means 5 units, or 10 bytes.
bool CArchiveReader::ReadLength(Length& length, bool bAfterWideMarker)
{
    quint8 nShort = 0;
    if (!ReadUInt8(nShort))
        return false;
    if (nShort != kLongerLength) {
        length.nCount = nShort;
        return true;
    }
    quint16 nMedium = 0;
    if (!ReadUInt16(nMedium))
        return false;
    if (nMedium == kWideMarker) {
        // A wide string's own length cannot be marked wide once more.
        if (bAfterWideMarker) {
            Reject(CProjectResult::Fault::BadFormat);
            return false;
        }
        length.bWide = true;
        return ReadLength(length, true);
    }
    if (nMedium != kLongestLength) {
        length.nCount = nMedium;
        return true;
    }
    quint32 nLong = 0;
    if (!ReadUInt32(nLong))
        return false;
    length.nCount = nLong;
    return true;
}

bool CArchiveReader::ReadString(QByteArray& strText)
{
    Length length;
    if (!ReadLength(length, false))
        return false;
    if (!length.bWide)
        return ReadBytes(length.nCount, strText);

    QByteArray units;
    // The count is 64-bit, so doubling even the largest 32-bit length does not overflow.
    if (!ReadBytes(length.nCount * 2, units))
        return false;
    QString strWide(qsizetype(length.nCount), Qt::Uninitialized);
    // Each unit is put together from its two bytes, which keeps the result independent of the
    // host's byte order.
    for (qsizetype i = 0; i < strWide.size(); ++i)
        strWide[i] = QChar(qFromLittleEndian<quint16>(units.constData() + 2 * i));
    strText = CCodePage::FromUnicode(strWide);
    return true;
}
