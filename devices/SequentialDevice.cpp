/*
 * Serves a fixed byte array as a read-only sequential device in limited pieces.
 */
#include "SequentialDevice.h"

#include <algorithm>
#include <cstring>

CSequentialDevice::CSequentialDevice(const QByteArray& data, qint64 nPiece) : m_data(data), m_nPiece(nPiece) {}

qint64 CSequentialDevice::bytesAvailable() const
{
    // Bytes waiting in QIODevice's own buffer have left m_data but not yet reached the reader.
    return m_data.size() - m_nDelivered + QIODevice::bytesAvailable();
}

qint64 CSequentialDevice::readData(char* pData, qint64 nMaxSize)
{
    m_nLargestRequest = std::max(m_nLargestRequest, nMaxSize);
    // Ten bytes in pieces of 7 arrive as 7, then 3, then -1.
    const qint64 nCount = std::min({nMaxSize, m_nPiece, m_data.size() - m_nDelivered});
    if (nCount <= 0)
        return -1;
    std::memcpy(pData, m_data.constData() + m_nDelivered, size_t(nCount));
    m_nDelivered += nCount;
    return nCount;
}

qint64 CSequentialDevice::writeData(const char*, qint64)
{
    return -1;
}
