#include "PortsCommand.h"

#include "CliSession.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "SerialDevice.h"
#include "SerialPort.h"

namespace {

const QString kIndent = QStringLiteral("      ");

QString Field(const QString& strName, const QString& strValue)
{
    return kIndent + strName.leftJustified(13) + strValue + QLatin1Char('\n');
}

// free, held by ..., no permission ..., missing; the reason line for the rest.
QString StateOf(const CSerialPort& port, bool bOpened)
{
    if (bOpened)
        return QStringLiteral("free");
    const CPortError& error = port.LastError();
    switch (error.m_kind) {
    case CPortError::Kind::Held:
        if (error.m_nHolderPid > 0)
            return QStringLiteral("held by process %1 (%2)").arg(error.m_nHolderPid).arg(error.m_strHolderName);
        return QStringLiteral("held by another program");
    case CPortError::Kind::NoPermission:
        if (error.m_strGroup.isEmpty())
            return QStringLiteral("no permission");
        return QStringLiteral("no permission (group %1%2)")
            .arg(error.m_strGroup, error.m_bMemberNotYetActive ? QStringLiteral(", log in again to use it") : QString());
    case CPortError::Kind::Missing: return QStringLiteral("missing");
    case CPortError::Kind::AdapterGone: return QStringLiteral("missing (adapter unplugged)");
    default: return CPortFailureText::Reason(error);
    }
}

QString DeviceFields(const CSerialDevice& device)
{
    QString strFields;
    if (device.StableName() != device.m_strPath)
        strFields += Field(QStringLiteral("stable name"), device.StableName());
    QString strDescription = device.m_strDescription;
    if (!device.m_strManufacturer.isEmpty())
        strDescription += QStringLiteral(" (%1)").arg(device.m_strManufacturer);
    if (!strDescription.isEmpty())
        strFields += Field(QStringLiteral("description"), strDescription.trimmed());
    if (device.m_bUsb) {
        QString strUsb = QStringLiteral("%1:%2")
                             .arg(device.m_nVendorId, 4, 16, QLatin1Char('0'))
                             .arg(device.m_nProductId, 4, 16, QLatin1Char('0'));
        if (!device.m_strSerialNumber.isEmpty())
            strUsb += QStringLiteral("  serial ") + device.m_strSerialNumber;
        strFields += Field(QStringLiteral("usb"), strUsb);
    }
    return strFields;
}

} // namespace

QString CPortsCommand::Name() const
{
    return QStringLiteral("ports");
}

QString CPortsCommand::Summary() const
{
    return QStringLiteral("Show what COM1 to COM5 are now and whether each can be opened.");
}

int CPortsCommand::Run(const QCommandLineParser&, CCliSession& session)
{
    const QList<CSerialDevice> present = CSerialDevice::SystemDevices();
    CPortMap::Bind(present);
    QString strMap;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        const QString strName = CPortMap::PortName(nPort);
        CPortError error;
        const QString strTarget = CPortMap::Resolve(strName, present, error);
        CSerialPort port;
        const bool bOpened = port.Open(strName);
        port.Close();
        strMap += QStringLiteral("%1  %2  %3\n").arg(strName, strTarget.isEmpty() ? QStringLiteral("-") : strTarget,
                                                    StateOf(port, bOpened));
        for (const CSerialDevice& device : present) {
            if (device.m_strPath == strTarget)
                strMap += DeviceFields(device);
        }
    }
    session.Print(strMap);
    return kExitAnswered;
}
