#pragma once

#include <QList>
#include <QString>

// A serial device as the system lists it, with the names under which udev
// links it and what it says about itself.
struct CSerialDevice
{
    // The kernel's device, such as /dev/ttyUSB0.
    QString m_strPath;
    // Its links under /dev/serial/by-id and /dev/serial/by-path; empty when
    // it has none.
    QString m_strById;
    QString m_strByPath;
    QString m_strDescription;
    QString m_strManufacturer;
    QString m_strSerialNumber;
    bool m_bUsb = false;
    quint16 m_nVendorId = 0;
    quint16 m_nProductId = 0;

    // A USB or ACM adapter, as opposed to a built-in port.
    bool IsAdapter() const;
    // The name that follows this very device when the kernel renumbers it:
    // by-id where it has a serial number of its own; otherwise the USB
    // socket it sits in (by-path), as two adapters without serial numbers
    // share one by-id name; the device itself for a built-in port.
    QString StableName() const;
    // "FT232R USB UART — ttyUSB0".
    QString Summary() const;

    // The serial devices present now.
    static QList<CSerialDevice> SystemDevices();
};
