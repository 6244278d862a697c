#pragma once

#include "LineFramer.h"
#include "NetworkLine.h"
#include "PanelSimulator.h"
#include "SimulatorOptions.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Puts the simulated panel at the far end of a pseudo-terminal: the program
// opens SlavePath() as its serial port. The server holds a slave descriptor
// of its own, so it keeps serving while the program opens and closes the
// port between actions. With wire emulation a line reaches the panel only
// once its bytes would have crossed a 9600-baud line, and the reply takes
// its own wire time back. With a network port in the options the panel is
// served there instead, as behind a device server.
class CPtyServer
{
public:
    using Clock = std::chrono::steady_clock;
    // Told of every line the panel received, when it arrived, and the reply
    // it gave (nothing when it kept silent).
    using LineObserver = std::function<void(const QByteArray& strLine, const std::optional<QByteArray>& strReply,
                                            Clock::time_point arrival)>;

    explicit CPtyServer(const CSimulatorOptions& options);
    ~CPtyServer();

    CPtyServer(const CPtyServer&) = delete;
    CPtyServer& operator=(const CPtyServer&) = delete;

    // Creates the pseudo-terminal; strError says why when it fails.
    bool Open(QString& strError);
    QString SlavePath() const { return m_strSlave; }
    // What the program opens as its port: the device, or the network address.
    QString PortName() const;
    void SetLineObserver(LineObserver fnObserver);

    // Serves until nStopFd becomes readable. False when the pseudo-terminal
    // failed under it.
    bool Serve(int nStopFd);

private:
    struct CPendingLine
    {
        Clock::time_point m_arrival;
        QByteArray m_strLine;
    };
    struct CPendingByte
    {
        Clock::time_point m_due;
        char m_ch;
    };

    bool ReadInput(Clock::time_point now);
    void FeedInput(const QByteArray& bytes, Clock::time_point now);
    void AnswerArrivedLines(Clock::time_point now);
    void ScheduleReply(const QByteArray& strReply, Clock::time_point start);
    Clock::time_point ScheduleBurst(const QByteArray& strBurst, Clock::time_point start);
    void WriteDueOutput(Clock::time_point now);
    std::optional<Clock::time_point> NextEvent() const;
    Clock::time_point WireArrival(Clock::time_point& wireFree, Clock::time_point start) const;
    void Close();

    CSimulatorOptions m_options;
    CPanelSimulator m_panel;
    CLineFramer m_framer;
    LineObserver m_fnObserver;
    std::unique_ptr<CNetworkLine> m_network;
    int m_nMaster = -1;
    int m_nSlaveKeeper = -1;
    QString m_strSlave;
    std::deque<CPendingLine> m_lines;
    std::deque<CPendingByte> m_output;
    Clock::time_point m_inputWireFree;
    Clock::time_point m_outputWireFree;
};
