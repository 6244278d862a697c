/*
 * Serves reads from a fixed array and collects writes, both cut off at one byte limit.
 */
#include "FailingDevice.h"

#include <algorithm>
#include <cstring>

CFailingDevice::CFailingDevice(qint64 nLimit, const QByteArray& data) : m_nLimit(nLimit), m_data(data) {}

qint64 CFailingDevice::readData(char* pData, qint64 nMaxSize)
{
    const qint64 nEnd = std::min<qint64>(m_nLimit, m_data.size());
    if (pos() >= nEnd)
        return -1;
    const qint64 nCount = std::min(nMaxSize, nEnd - pos());
    std::memcpy(pData, m_data.constData() + pos(), size_t(nCount));
    return nCount;
}

qint64 CFailingDevice::writeData(const char* pData, qint64 nSize)
{
    // With a limit of 10 and 8 bytes written, a write of 5 takes 2; the next returns -1.
    const qint64 nRoom = m_nLimit - m_written.size();
    if (nRoom <= 0)
        return -1;
    const qint64 nCount = std::min(nSize, nRoom);
    m_written.append(pData, qsizetype(nCount));
    return nCount;
}
