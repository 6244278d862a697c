/*
 * Works out what each COM port stands for and tries to open them all at once, one thread per port.
 * Run lists the devices a single time, and that list serves the binding, the descriptions and the
 * open attempts.
 */
#include "PortProbe.h"

#include "SerialPort.h"

#include <QThread>

#include <memory>
#include <vector>

namespace {

void TryOpen(CPortStatus& status, const QList<CSerialDevice>& present)
{
    CSerialPort port;
    status.m_bOpened = port.Try(CPortMap::PortName(status.m_nPort), present);
    status.m_error = port.LastError();
}

} // namespace

CPortProbe::Statuses CPortProbe::Describe(const QList<CSerialDevice>& present)
{
    Statuses statuses;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        CPortStatus& status = statuses[nPort - 1];
        status.m_nPort = nPort;
        status.m_origin = CPortMap::OriginOf(nPort);
        CPortError error;
        status.m_strTarget = CPortMap::Resolve(CPortMap::PortName(nPort), present, error);
        for (const CSerialDevice& device : present) {
            if (device.m_strPath == status.m_strTarget)
                status.m_device = device;
        }
    }
    return statuses;
}

CPortProbe::Statuses CPortProbe::Run()
{
    const QList<CSerialDevice> present = CSerialDevice::SystemDevices();
    // Must come before Describe and the threads, since both resolve port names through these
    // bindings.
    CPortMap::Bind(present);
    Statuses statuses = Describe(present);
    // Qt's ports and sockets want threads of its own.
    std::vector<std::unique_ptr<QThread>> tries;
    for (CPortStatus& status : statuses) {
        tries.emplace_back(QThread::create([&status, &present] { TryOpen(status, present); }));
        tries.back()->start();
    }
    // The threads hold references to statuses and present, so all must end before this function
    // returns. Each writes only its own array element, which is why no lock is needed.
    for (const std::unique_ptr<QThread>& attempt : tries)
        attempt->wait();
    return statuses;
}
