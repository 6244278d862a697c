#pragma once

#include <QByteArray>
#include <QIODevice>

// A pipe-like device over fixed data: sequential, of no known size, and
// handing out at most nPiece bytes per read. It records the largest read
// it was asked for, so a test sees how much a reader dared to request.
class CSequentialDevice : public QIODevice
{
public:
    explicit CSequentialDevice(const QByteArray& data, qint64 nPiece = 7);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 LargestRequest() const { return m_nLargestRequest; }

protected:
    qint64 readData(char* pData, qint64 nMaxSize) override;
    qint64 writeData(const char* pData, qint64 nSize) override;

private:
    QByteArray m_data;
    qint64 m_nPiece;
    qint64 m_nDelivered = 0;
    qint64 m_nLargestRequest = 0;
};
