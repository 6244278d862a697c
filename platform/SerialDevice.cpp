/*
 * Derives a device's kind, lasting name and display text from fields already filled in, without
 * asking the system about the device.
 */
#include "SerialDevice.h"

#include <QFileInfo>

bool CSerialDevice::IsAdapter() const
{
    const QString strName = QFileInfo(m_strPath).fileName();
    // The name prefixes catch adapters for which m_bUsb was not set.
    return m_bUsb || strName.startsWith(QLatin1String("ttyUSB")) || strName.startsWith(QLatin1String("ttyACM"));
}

QString CSerialDevice::StableName() const
{
    if (!m_strById.isEmpty() && !m_strSerialNumber.isEmpty())
        return m_strById;
    if (!m_strByPath.isEmpty())
        return m_strByPath;
    // Reached only without a by-path link: a by-id name lacking a serial number still beats the
    // kernel's numbering.
    if (!m_strById.isEmpty())
        return m_strById;
    return m_strPath;
}

QString CSerialDevice::Summary() const
{
    const QString strName = QFileInfo(m_strPath).fileName();
    return m_strDescription.isEmpty() ? strName : m_strDescription + QStringLiteral(" \u2014 ") + strName;
}
