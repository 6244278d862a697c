#include "SerialDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const QString kById = QStringLiteral("/dev/serial/by-id");
const QString kByPath = QStringLiteral("/dev/serial/by-path");
const QString kTtyClass = QStringLiteral("/sys/class/tty/");
const QString kDevices = QStringLiteral("/sys/devices/");
const QString kDeviceFolder = QStringLiteral("/dev/");

// The link in strFolder that points at each device.
QHash<QString, QString> LinksIn(const QString& strFolder)
{
    QHash<QString, QString> links;
    const QDir folder(strFolder);
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString strTarget = link.canonicalFilePath();
        if (!strTarget.isEmpty())
            links.insert(strTarget, link.absoluteFilePath());
    }
    return links;
}

QString Attribute(const QString& strFolder, const QString& strName)
{
    QFile file(strFolder + QLatin1Char('/') + strName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

// A terminal with hardware behind it: the virtual consoles and
// pseudo-terminals have no device, and the serial core lists ports it
// reserved without finding a chip as type 0.
bool IsSerialLine(const QString& strTtyFolder)
{
    if (!QFileInfo::exists(strTtyFolder + QStringLiteral("/device")))
        return false;
    return Attribute(strTtyFolder, QStringLiteral("type")) != QLatin1String("0");
}

// The USB device a terminal hangs from: the nearest folder above it that
// names a vendor. Empty for a built-in port.
QString UsbFolder(const QString& strTtyFolder)
{
    QString strFolder = QFileInfo(strTtyFolder + QStringLiteral("/device")).canonicalFilePath();
    while (strFolder.startsWith(kDevices)) {
        if (QFileInfo::exists(strFolder + QStringLiteral("/idVendor")))
            return strFolder;
        strFolder = QFileInfo(strFolder).path();
    }
    return {};
}

void DescribeUsb(CSerialDevice& device, const QString& strUsbFolder)
{
    device.m_bUsb = true;
    device.m_nVendorId = Attribute(strUsbFolder, QStringLiteral("idVendor")).toUShort(nullptr, 16);
    device.m_nProductId = Attribute(strUsbFolder, QStringLiteral("idProduct")).toUShort(nullptr, 16);
    device.m_strDescription = Attribute(strUsbFolder, QStringLiteral("product"));
    device.m_strManufacturer = Attribute(strUsbFolder, QStringLiteral("manufacturer"));
    device.m_strSerialNumber = Attribute(strUsbFolder, QStringLiteral("serial"));
}

} // namespace

// Read from sysfs directly: a few files a device, where a general
// enumeration reads thousands.
QList<CSerialDevice> CSerialDevice::SystemDevices()
{
    const QHash<QString, QString> byId = LinksIn(kById);
    const QHash<QString, QString> byPath = LinksIn(kByPath);
    QList<CSerialDevice> devices;
    const QStringList names = QDir(kTtyClass).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& strName : names) {
        const QString strTtyFolder = kTtyClass + strName;
        CSerialDevice device;
        device.m_strPath = kDeviceFolder + strName;
        if (!IsSerialLine(strTtyFolder) || !QFileInfo::exists(device.m_strPath))
            continue;
        const QString strCanonical = QFileInfo(device.m_strPath).canonicalFilePath();
        device.m_strById = byId.value(strCanonical);
        device.m_strByPath = byPath.value(strCanonical);
        if (const QString strUsbFolder = UsbFolder(strTtyFolder); !strUsbFolder.isEmpty())
            DescribeUsb(device, strUsbFolder);
        devices << device;
    }
    return devices;
}
