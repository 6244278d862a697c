#pragma once

#include "ExchangeController.h"
#include "LanguageState.h"
#include "LogFont.h"
#include "PortMap.h"

#include <QString>

#include <array>

// One run of the window program: the port it talks through and which ports
// the Com menu offers, the exchanges with the panel, the interface language and the font
// and colour of the key labels. The application owns the one session and
// hands it to the frame, which hands it to the view, the keys and the
// dialogs; nothing reaches up for it. It makes itself the current language.
class CSession : public CLanguageState
{
public:
    CSession();

    // "COM1".."COM5", or empty while no port is selected.
    QString m_strPort;
    // Which of COM1..COM5 the Com menu enables (1) or greys (0).
    std::array<int, CPortMap::kPortCount> m_bComEnabled{};
    // What each of COM1..COM5 was at the last probe ("FT232R USB UART —
    // ttyUSB0", a path or a network address); empty when it has nothing.
    std::array<QString, CPortMap::kPortCount> m_portSummaries;
    // Every exchange with the panel runs here, one at a time; the input gate
    // keeps the user's clicks and keys out while one runs.
    CExchangeController m_exchanges;
    // The labels of all keys but the two baud-rate keys. Set by the Font
    // command, replaced by opening a project, stored by saving.
    CLogFont m_lfKeyLabel = CLogFont::KeyLabelDefault();
    ColorRef m_crKeyLabel = MakeColorRef(0, 0, 0);

    bool IsBusy() const { return m_exchanges.IsRunning(); }
    bool HasPort() const { return !m_strPort.isEmpty(); }
    // The n of the selected "COMn", 0 when none is selected: the Com item
    // that carries the check mark.
    int ComPortNumber() const;
    void SelectComPort(int nPort);

    // Binds COM1..COM5 to the devices present now and records what each is
    // and whether it opens.
    void ProbePorts();
    // Probes, and selects the lowest port that opened unless one is selected.
    void ProbeAndSelectPort();
};
