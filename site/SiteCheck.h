#pragma once

#include "PortError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CSerialPort;
class CSiteRunner;

// What one panel said when asked for its model and version.
struct CSitePanelCheck
{
    enum class State { Waiting, OpenFailed, NoAnswer, Answered };

    State m_state = State::Waiting;
    // The reply whole, as the information dialog shows it.
    QByteArray m_strReply;
    // OpenFailed: why; NoAnswer: why, when the line itself failed (a device
    // server that closed the connection).
    CPortError m_openError;
    // What the port had to tell ("Data Send Failed!").
    QStringList m_notices;

    bool IsAnswered() const { return m_state == State::Answered; }
};

// Asks every panel of a site for its model and version, side by side.
class CSiteCheck
{
public:
    using ProgressFunction = std::function<void(int nPanel, const CSitePanelCheck& state)>;

    static std::vector<CSitePanelCheck> Run(const QStringList& ports, CSiteRunner& runner,
                                            const ProgressFunction& fnProgress);
};
