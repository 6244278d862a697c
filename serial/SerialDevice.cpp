/*
 * Lists the serial ports Qt finds and joins each with the /dev/serial links that point at it.
 * SystemDevices builds two maps from canonical device path to link, then looks each port up by its
 * own canonical path, so both sides have to be resolved alike. The naming methods work from the
 * fields filled there.
 */
#include "SerialDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

namespace {

const QString kById = QStringLiteral("/dev/serial/by-id");
const QString kByPath = QStringLiteral("/dev/serial/by-path");

// The link in strFolder that points at each device.
QHash<QString, QString> LinksIn(const QString& strFolder)
{
    QHash<QString, QString> links;
    const QDir folder(strFolder);
    // QDir::System lets links to device nodes through, which are not regular files.
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString strTarget = link.canonicalFilePath();
        // A dangling link resolves to an empty path and is skipped.
        if (!strTarget.isEmpty())
            links.insert(strTarget, link.absoluteFilePath());
    }
    return links;
}

} // namespace

bool CSerialDevice::IsAdapter() const
{
    const QString strName = QFileInfo(m_strPath).fileName();
    return m_bUsb || strName.startsWith(QLatin1String("ttyUSB")) || strName.startsWith(QLatin1String("ttyACM"));
}

QString CSerialDevice::StableName() const
{
    // Without a serial number, two identical adapters could claim the same by-id name, so the
    // by-path link, which follows the socket, is then preferred.
    if (!m_strById.isEmpty() && !m_strSerialNumber.isEmpty())
        return m_strById;
    if (!m_strByPath.isEmpty())
        return m_strByPath;
    if (!m_strById.isEmpty())
        return m_strById;
    return m_strPath;
}

QString CSerialDevice::Summary() const
{
    const QString strName = QFileInfo(m_strPath).fileName();
    return m_strDescription.isEmpty() ? strName : m_strDescription + QStringLiteral(" \u2014 ") + strName;
}

QList<CSerialDevice> CSerialDevice::SystemDevices()
{
    const QHash<QString, QString> byId = LinksIn(kById);
    const QHash<QString, QString> byPath = LinksIn(kByPath);
    QList<CSerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        CSerialDevice device;
        device.m_strPath = info.systemLocation();
        const QString strCanonical = QFileInfo(device.m_strPath).canonicalFilePath();
        device.m_strById = byId.value(strCanonical);
        device.m_strByPath = byPath.value(strCanonical);
        device.m_strDescription = info.description();
        device.m_strManufacturer = info.manufacturer();
        device.m_strSerialNumber = info.serialNumber();
        device.m_bUsb = info.hasVendorIdentifier();
        device.m_nVendorId = info.vendorIdentifier();
        device.m_nProductId = info.productIdentifier();
        devices << device;
    }
    return devices;
}
