#pragma once

#include "PortError.h"
#include "SerialDevice.h"

#include <QList>
#include <QString>

#include <optional>

// Turns the port names the program works with, "COM1" to "COM5", into the
// device or network address to open. Any other name, such as /dev/ttyUSB0
// or tcp://10.0.0.7:4001, is a port already.
//
// COMn is, in this order of precedence: what the window's "Other..." item
// assigned to it; the environment variable DELVA_COMn (set empty for no
// COMn); the device bound to it at the last probe; the n-th device the
// system lists, adapters first. A probe binds each COMn to its device's
// stable name, so a later open reaches the same adapter after the kernel
// renumbered it, and fails when that adapter is gone.
class CPortMap
{
public:
    static constexpr int kPortCount = 5;

    // Where what COMn stands for comes from.
    enum class Origin { Remembered, Environment, Detected };

    // "COMn" for n in 1..kPortCount.
    static QString PortName(int nPort);
    // n for "COM1".."COM5" in any case ("com1" too), 0 for any other name.
    static int PortNumber(const QString& strName);
    // tcp://HOST:PORT or rfc2217://HOST:PORT.
    static bool IsNetworkAddress(const QString& strTarget);

    // USB and ACM adapters first, then the other devices, each in the
    // natural order of their paths (ttyUSB2 before ttyUSB10).
    static QList<CSerialDevice> Ordered(QList<CSerialDevice> devices);

    // Binds every COMn that neither an assignment nor the environment names
    // to the n-th of devices (in Ordered order); COMn past the last device
    // is left unbound.
    static void Bind(const QList<CSerialDevice>& devices);
    static void BindSystemDevices();
    static void ClearBindings();

    // What "Other..." chose for COMn; empty strTarget removes it.
    static void Assign(int nPort, const QString& strTarget);
    static QString Assigned(int nPort);
    // What an assignment or DELVA_COMn names for COMn, without listing any
    // device; nothing when neither names it.
    static std::optional<QString> Named(int nPort);

    // The device or address strName stands for, given the devices present
    // now; empty, with error saying why, when there is none.
    static QString Resolve(const QString& strName, const QList<CSerialDevice>& present, CPortError& error);
    static QString Resolve(const QString& strName, CPortError& error);
    static QString DevicePath(const QString& strName);

    // What COMn is, for a person: "FT232R USB UART — ttyUSB0", the device
    // path or the network address; empty when it has none.
    static QString Describe(int nPort, const QList<CSerialDevice>& present);
    static Origin OriginOf(int nPort);
    // The device COMn is bound to, when a probe bound it.
    static bool Binding(int nPort, CSerialDevice& device);
};
