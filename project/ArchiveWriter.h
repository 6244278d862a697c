#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Writes the little-endian fields of a project file to a device. The first
// failed write sticks: nothing more is written and Failed() tells.
class CArchiveWriter
{
public:
    explicit CArchiveWriter(QIODevice& device);

    void WriteUInt8(quint8 nValue);
    void WriteUInt16(quint16 nValue);
    void WriteUInt32(quint32 nValue);
    void WriteInt32(qint32 nValue);
    void WriteBytes(const QByteArray& bytes);
    // The text with the shortest length prefix that holds its size.
    void WriteString(const QByteArray& strText);

    bool Failed() const { return m_bFailed; }

private:
    void WriteRaw(const char* pData, qint64 nCount);

    QIODevice& m_device;
    bool m_bFailed = false;
};
