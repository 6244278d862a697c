#pragma once

#include <QByteArray>
#include <QIODevice>

// A random-access device that works for its first nLimit bytes and then
// fails: writes beyond the limit return -1 (a full disk, a pulled stick),
// reads beyond it return -1 although size() still promises the whole data.
class CFailingDevice : public QIODevice
{
public:
    explicit CFailingDevice(qint64 nLimit, const QByteArray& data = {});

    QByteArray Written() const { return m_written; }
    qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char* pData, qint64 nMaxSize) override;
    qint64 writeData(const char* pData, qint64 nSize) override;

private:
    qint64 m_nLimit;
    QByteArray m_data;
    QByteArray m_written;
};
