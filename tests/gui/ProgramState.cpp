/*
 * Brings the session shared by a program's tests, the port environment variables and the port map
 * back to a known start.
 */
#include "ProgramState.h"

#include "PortMap.h"
#include "Session.h"
#include "TOVIKApp.h"
#include "WindowSettings.h"

#include <QTest>

void CProgramState::Reset(const QStringList& comDevices)
{
    CSession& session = CTOVIKApp::Instance()->Session();
    // A probe an earlier test started would report on its ports.
    QTest::qWaitFor([&session] { return !session.IsProbing(); });
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        // Ports count from 1, the list from 0: with two devices, ports 1 and 2 take entries 0 and
        // 1, and later ports are set empty.
        const QString strDevice = nPort <= comDevices.size() ? comDevices.at(nPort - 1) : QString();
        qputenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(nPort)), strDevice.toLocal8Bit());
        CPortMap::Assign(nPort, QString());
    }
    CPortMap::ClearBindings();
    session.SwitchToEnglish();
    session.m_bComEnabled.fill(0);
    session.m_strPort.clear();
    session.m_portSummaries.fill(QString());
    session.m_document.New();
    CWindowSettings::Forget();
}
