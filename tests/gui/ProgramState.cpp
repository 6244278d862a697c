#include "ProgramState.h"

#include "KeyLabelFont.h"
#include "MenuButton.h"
#include "PortMap.h"
#include "TOVIKApp.h"

void CProgramState::Reset(const QStringList& comDevices)
{
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        const QString strDevice = nPort <= comDevices.size() ? comDevices.at(nPort - 1) : QString();
        qputenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(nPort)), strDevice.toLocal8Bit());
    }
    CTOVIKApp* pApp = CTOVIKApp::Instance();
    pApp->SwitchToEnglish();
    pApp->m_bBusy = 0;
    g_bComEnabled.fill(0);
    g_nComPort = 0;
    g_lfKeyLabel = CLogFont::KeyLabelDefault();
    g_crKeyLabel = MakeColorRef(0, 0, 0);
}
