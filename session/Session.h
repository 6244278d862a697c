#pragma once

#include "ExchangeController.h"
#include "LanguageState.h"
#include "PortMap.h"
#include "PortProbe.h"
#include "ProjectDocument.h"
#include "TrafficLog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One run of the window program: the port it talks through and which ports
// the Com menu offers, the exchanges with the panel, the interface language
// and the project the keys show. The application owns the one session and
// hands it to the frame, which hands it to the view, the keys and the
// dialogs; nothing reaches up for it. It makes itself the current language.
class CSession : public CLanguageState
{
public:
    CSession();
    ~CSession();

    // "COM1".."COM5", or empty while no port is selected.
    QString m_strPort;
    // Which of COM1..COM5 the Com menu enables (1) or greys (0).
    std::array<int, CPortMap::kPortCount> m_bComEnabled{};
    // What each of COM1..COM5 was at the last probe ("FT232R USB UART —
    // ttyUSB0", a path or a network address); empty when it has nothing.
    std::array<QString, CPortMap::kPortCount> m_portSummaries;
    // The ports a running probe has still to report on.
    std::array<bool, CPortMap::kPortCount> m_bPortChecking{};
    // Every exchange with the panel runs here, one at a time; the input gate
    // keeps the user's clicks and keys out while one runs.
    CExchangeController m_exchanges;
    // The runs of other windows (a site's Upload All or Check All), owned
    // here, below the windows: a window that goes during a run leaves its
    // run here to end in the background, and quitting abandons every run
    // (AbandonRuns) and joins them when the session goes, so their ports
    // and locks are released before the program exits. Each child answers
    // an invokable Abandon().
    QObject m_runs;
    void AbandonRuns();
    // What the exchanges wrote and read while the traffic view was open.
    CTrafficLog m_traffic{*this};
    // The keys' records and the font and colour of their labels. The keys
    // paint from it and their dialog edits it; Font, Open, Save and Upload
    // change or replace it.
    CProjectDocument m_document;
    // Runs on the window's thread whenever a probe's findings have reached
    // the port state above.
    std::function<void()> m_fnPortsProbed;
    // Runs fn as well, after m_fnPortsProbed, whenever a probe's findings
    // have arrived, for as long as pContext lives: for other windows that
    // show what the ports are.
    void WatchPortsProbed(const QObject* pContext, std::function<void()> fn);

    // The traffic view opens (true) or closes: only while it is open are the
    // exchanges traced and rows kept.
    void RecordTraffic(bool bRecording);
    // The outcome an exchange ended with, as the window shows it, as a row
    // of the traffic view while it records.
    void NoteVerdict(const QString& strVerdict, bool bFailed);
    bool IsBusy() const { return m_exchanges.IsRunning(); }
    bool HasPort() const { return !m_strPort.isEmpty(); }
    // The n of the selected "COMn", 0 when none is selected: the Com item
    // that carries the check mark.
    int ComPortNumber() const;
    void SelectComPort(int nPort);
    // Enables port n alone until the next probe; what a probe already
    // running finds is older than this choice and is dropped.
    void EnableOnlyPort(int nPort);

    // Starts binding COM1..COM5 to the devices present and trying each, off
    // the window's thread; a device server that never answers cannot hold
    // the window up. Asked while a probe runs, another follows it.
    void ProbePorts();
    // Probes, and once the findings arrive selects the lowest port that
    // opened, unless one is selected by then.
    void ProbeAndSelectPort();
    bool IsProbing() const;

private:
    void StartProbe();
    void NoteExchangeStart();
    void MarkChecking();
    void TakeProbe(const CPortProbe::Statuses& statuses);

    // The running probe's thread, made at its start; its end comes back as a
    // queued call. A thread ended is given up once its findings are taken.
    std::unique_ptr<QThread> m_pProbe;
    // From a probe's start until its findings have been taken (the thread
    // has ended before they arrive).
    bool m_bProbing = false;
    bool m_bProbeAgain = false;
    // Selecting a port is asked of the next probe to start: one already
    // running tried the ports as they were bound before the question.
    bool m_bSelectAtNextProbe = false;
    bool m_bSelectWhenProbed = false;
    // Counts the user's port choices, so that findings older than the last
    // choice do not undo it.
    int m_nPortChoices = 0;
    int m_nChoicesAtProbe = 0;
    // Since the start of the last exchange, for the traffic view's rows.
    QElapsedTimer m_exchangeBegan;
    std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> m_portWatchers;
};
