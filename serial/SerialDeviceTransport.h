#pragma once

#include "PortTransport.h"

#include <QSerialPort>

// A serial device (an adapter, a built-in port, a pseudo-terminal). It is
// held exclusively while open: by the classic lock file, flock and the
// terminal's exclusive mode, so that neither programs that honour one of
// those nor those that take no lock at all can open it meanwhile.
class CSerialDeviceTransport : public CPortTransport
{
public:
    explicit CSerialDeviceTransport(const QString& strDevice);
    ~CSerialDeviceTransport() override;

    bool Open(CPortError& error) override;
    bool Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error) override;
    bool Write(const QByteArray& bytes, const QDeadlineTimer& deadline) override;
    QByteArray ReadSome(qsizetype nMax, const QDeadlineTimer& deadline, int nWake) override;
    bool HasFailed() const override;
    void ClearError() override;
    bool Discard() override;
    void Close() override;
    void DescribeFailure(CPortError& error) const override;
    std::chrono::nanoseconds SinceLastByte() const override;

private:
    bool CheckDevice(CPortError& error) const;
    bool TakeExclusively(CPortError& error);
    bool LineIs(quint32 nBaudRate) const;
    bool WaitUntilSent(const QDeadlineTimer& deadline);
    bool SetLine(quint32 nBaudRate, CPortError& error);
    bool WaitForData(const QDeadlineTimer& deadline, int nWake);
    void GatherBurst(qsizetype nMax, const QDeadlineTimer& deadline, int nWake);

    QString m_strDevice;
    QSerialPort m_port;
    bool m_bExclusive = false;
    // When bytes were last seen coming in: no earlier than the last of them.
    std::chrono::steady_clock::time_point m_lastByte;
};
