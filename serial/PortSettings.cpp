#include "PortSettings.h"

#include "PortMap.h"

#include <QSettings>

namespace {

const QString kOrganization = QStringLiteral("DELVA");
const QString kApplication = QStringLiteral("delva");

QString Key(int nPort)
{
    return QStringLiteral("ports/") + CPortMap::PortName(nPort);
}

} // namespace

void CPortSettings::Remember(int nPort, const QString& strTarget)
{
    QSettings settings(kOrganization, kApplication);
    if (strTarget.isEmpty())
        settings.remove(Key(nPort));
    else
        settings.setValue(Key(nPort), strTarget);
    CPortMap::Assign(nPort, strTarget);
}

QString CPortSettings::Remembered(int nPort)
{
    const QSettings settings(kOrganization, kApplication);
    return settings.value(Key(nPort)).toString();
}

void CPortSettings::Restore()
{
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        const QString strVariable = QStringLiteral("DELVA_") + CPortMap::PortName(nPort);
        if (!qEnvironmentVariableIsSet(qPrintable(strVariable)))
            CPortMap::Assign(nPort, Remembered(nPort));
    }
}
