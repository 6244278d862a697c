#include "Session.h"

#include "SerialDevice.h"
#include "SerialPort.h"

CSession::CSession()
{
    MakeCurrent();
}

int CSession::ComPortNumber() const
{
    return CPortMap::PortNumber(m_strPort);
}

void CSession::SelectComPort(int nPort)
{
    m_strPort = CPortMap::PortName(nPort);
}

void CSession::ProbePorts()
{
    const QList<CSerialDevice> present = CSerialDevice::SystemDevices();
    CPortMap::Bind(present);
    CSerialPort port;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        m_portSummaries[nPort - 1] = CPortMap::Describe(nPort, present);
        const bool bOpened = port.Open(CPortMap::PortName(nPort));
        if (bOpened)
            port.Close();
        m_bComEnabled[nPort - 1] = bOpened ? 1 : 0;
    }
}

void CSession::ProbeAndSelectPort()
{
    ProbePorts();
    for (int nPort = 1; nPort <= CPortMap::kPortCount && !HasPort(); ++nPort) {
        if (m_bComEnabled[nPort - 1])
            SelectComPort(nPort);
    }
}
