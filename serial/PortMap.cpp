#include "PortMap.h"

#include <QSerialPortInfo>
#include <QStringList>

#include <algorithm>

namespace {

const QString kPortPrefix = QStringLiteral("COM");

QString ListedDevice(int nPort)
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    std::sort(devices.begin(), devices.end());
    return nPort <= devices.size() ? devices.at(nPort - 1) : QString();
}

} // namespace

QString CPortMap::PortName(int nPort)
{
    return kPortPrefix + QString::number(nPort);
}

int CPortMap::PortNumber(const QString& strName)
{
    for (int nPort = 1; nPort <= kPortCount; ++nPort) {
        if (strName == PortName(nPort))
            return nPort;
    }
    return 0;
}

QString CPortMap::DevicePath(const QString& strName)
{
#ifdef Q_OS_WIN
    return strName;
#else
    const int nPort = PortNumber(strName);
    if (nPort == 0)
        return strName;
    const QString strVariable = QStringLiteral("DELVA_") + strName;
    if (qEnvironmentVariableIsSet(qPrintable(strVariable)))
        return qEnvironmentVariable(qPrintable(strVariable));
    return ListedDevice(nPort);
#endif
}
