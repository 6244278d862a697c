/*
 * Keeps the target chosen for each COM port and the verify-after-upload choice in one INI file
 * under the user's configuration folder. Remember passes a target to CPortMap and stores it;
 * Restore loads the stored targets back into CPortMap. Functions that read or write the file open
 * it anew each time, after IsUsable has accepted its path.
 */
#include "PortSettings.h"

#include "PortMap.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

const QString kFolder = QStringLiteral("/DELVA");
const QString kFile = QStringLiteral("/delva.conf");

QString Key(int nPort)
{
    return QStringLiteral("ports/") + CPortMap::PortName(nPort);
}

// A FIFO or a device in the file's place would hang the program on its
// first read, so only a regular file (or none yet) is read or written.
bool IsUsable(const QString& strFile)
{
    const QFileInfo info(strFile);
    if (!info.exists() || info.isFile())
        return true;
    qWarning().noquote() << QStringLiteral("delva: %1 is not a regular file; the remembered ports are ignored.")
                                .arg(strFile);
    return false;
}

// A missing entry gives an empty string and an overlong one nullopt; both callers turn nullopt
// into an empty string too.
std::optional<QString> ValueIn(const QSettings& settings, int nPort)
{
    const QString strValue = settings.value(Key(nPort)).toString();
    if (strValue.size() <= CPortSettings::kLongestValue)
        return strValue;
    qWarning().noquote() << QStringLiteral("delva: the remembered %1 in %2 is longer than %3 characters; ignored.")
                                .arg(CPortMap::PortName(nPort), settings.fileName())
                                .arg(CPortSettings::kLongestValue);
    return std::nullopt;
}

} // namespace

namespace {
const QString kVerifyAfterUploadKey = QStringLiteral("upload/verify");
}

bool CPortSettings::VerifiesAfterUpload()
{
    const QString strFile = FileName();
    if (!IsUsable(strFile))
        return false;
    const QSettings settings(strFile, QSettings::IniFormat);
    return settings.value(kVerifyAfterUploadKey, false).toBool();
}

void CPortSettings::RememberVerifyAfterUpload(bool bVerify)
{
    const QString strFile = FileName();
    if (!IsUsable(strFile))
        return;
    QSettings settings(strFile, QSettings::IniFormat);
    settings.setValue(kVerifyAfterUploadKey, bVerify);
}

QString CPortSettings::FileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kFolder + kFile;
}

void CPortSettings::Remember(int nPort, const QString& strTarget)
{
    if (strTarget.size() > kLongestValue) {
        qWarning().noquote() << QStringLiteral("delva: a port name longer than %1 characters is not taken.")
                                    .arg(kLongestValue);
        return;
    }
    // Done before the file is looked at, so the choice holds for this run even when it cannot be
    // stored.
    CPortMap::Assign(nPort, strTarget);
    const QString strFile = FileName();
    if (!IsUsable(strFile))
        return;
    QSettings settings(strFile, QSettings::IniFormat);
    // An empty target removes the entry, just as it has removed the assignment in CPortMap.
    if (strTarget.isEmpty())
        settings.remove(Key(nPort));
    else
        settings.setValue(Key(nPort), strTarget);
}

QString CPortSettings::Remembered(int nPort)
{
    const QString strFile = FileName();
    if (!IsUsable(strFile))
        return {};
    const QSettings settings(strFile, QSettings::IniFormat);
    return ValueIn(settings, nPort).value_or(QString());
}

void CPortSettings::Restore()
{
    const QString strFile = FileName();
    if (!IsUsable(strFile))
        return;
    const QSettings settings(strFile, QSettings::IniFormat);
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        // Has to spell the name as VariableName in PortMap.cpp does, or the check below would look
        // at a different variable.
        const QString strVariable = QStringLiteral("DELVA_") + CPortMap::PortName(nPort);
        // An assignment outranks the environment in CPortMap::Named, so restoring one here would
        // hide the variable. A variable set to empty counts as well.
        if (qEnvironmentVariableIsSet(qPrintable(strVariable)))
            continue;
        // An absent or overlong entry assigns an empty string, which clears any earlier assignment
        // of that port.
        CPortMap::Assign(nPort, ValueIn(settings, nPort).value_or(QString()));
    }
}
