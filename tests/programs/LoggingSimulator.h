#pragma once

#include "SimulatorProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A tovik-sim that answers at once and logs what it receives, so a test can
// see the lines.
class CLoggingSimulator
{
public:
    explicit CLoggingSimulator(QStringList options = {});

    QString SlavePath() const { return m_simulator.SlavePath(); }
    QByteArray Log() const;
    // The command lines received, in order, escaped as the log shows them.
    QList<QByteArray> ReceivedLines() const;

private:
    QTemporaryDir m_dir;
    QString m_strLog;
    CSimulatorProcess m_simulator;
};
