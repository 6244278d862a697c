#pragma once

#include "LanguageState.h"
#include "PortMap.h"
#include "ProjectDocument.h"

#include <QString>

#include <array>

// One run of the window program: the port it talks through and which ports
// the Com menu offers, the busy flag, the interface language and the project
// the keys show. The application owns the one session and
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
    // Set while an upload talks to the panel; keys and the key dialog ignore
    // the user meanwhile.
    int m_bBusy = 0;
    // The keys' records and the font and colour of their labels. The keys
    // paint from it and their dialog edits it; Font, Open, Save and Upload
    // change or replace it.
    CProjectDocument m_document;

    bool IsBusy() const { return m_bBusy != 0; }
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
