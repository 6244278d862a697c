#pragma once

#include "PortError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>

// What carries the bytes of a CSerialPort: a serial device, or a device
// server on the network (CPortTransportFactory picks which). Every call
// blocks until done or the deadline.
class CPortTransport
{
public:
    virtual ~CPortTransport();

    // Opens the device or connection; error says why when it fails.
    virtual bool Open(CPortError& error) = 0;
    // Sets the line to nBaudRate 8N1 without flow control, sizes the input
    // queue and discards what either side holds. False, with error filled
    // in, when the line cannot be set.
    virtual bool Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error) = 0;
    // True once every byte has gone out before the deadline.
    virtual bool Write(const QByteArray& bytes, const QDeadlineTimer& deadline) = 0;
    // Up to nMax received bytes, waiting once until the first arrives, the
    // deadline passes or nWake (a CWakeSignal's descriptor, -1 for none)
    // becomes readable; empty when the time ran out, the wait was woken or
    // the transport failed.
    virtual QByteArray ReadSome(qsizetype nMax, const QDeadlineTimer& deadline, int nWake) = 0;
    // The transport failed since ClearError() (the device went away, the
    // connection closed); running out of time is no failure.
    virtual bool HasFailed() const = 0;
    virtual void ClearError() = 0;
    // Throws away what either side holds, received or still to send.
    virtual bool Discard() = 0;
    virtual void Close() = 0;
    // Why the transport failed (HasFailed), for the reason line of an
    // exchange that ended so; leaves error as it is when it cannot tell.
    virtual void DescribeFailure(CPortError& error) const = 0;
    // How long ago the last byte ReadSome handed over arrived, as far as the
    // transport can tell (nothing: it was handed over as it came).
    virtual std::chrono::nanoseconds SinceLastByte() const { return std::chrono::nanoseconds::zero(); }
};
