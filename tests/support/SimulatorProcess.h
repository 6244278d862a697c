#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A tovik-sim program running for the length of a test. SlavePath() is the
// device it serves, empty when it did not start.
class CSimulatorProcess
{
public:
    CSimulatorProcess(const QString& strProgram, const QStringList& arguments);
    ~CSimulatorProcess();

    CSimulatorProcess(const CSimulatorProcess&) = delete;
    CSimulatorProcess& operator=(const CSimulatorProcess&) = delete;

    QString SlavePath() const { return m_strSlave; }
    QProcess& Process() { return m_process; }
    // Sends SIGTERM and waits; the program's exit code (5, stopped), -1 when
    // it crashed or hung.
    int Stop();

private:
    QProcess m_process;
    QString m_strSlave;
};
