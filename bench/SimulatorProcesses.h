#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Simulated panels for the site benchmarks: a tovik-sim process each, on a
// pseudo-terminal of its own with 9600-baud wire emulation, ended when this
// goes.
class CSimulatorProcesses
{
public:
    CSimulatorProcesses() = default;
    ~CSimulatorProcesses();

    CSimulatorProcesses(const CSimulatorProcesses&) = delete;
    CSimulatorProcesses& operator=(const CSimulatorProcesses&) = delete;

    // Starts nCount more; false when one did not say its port.
    bool Start(int nCount);
    // A site file of a panel a simulator ("room-1" ...), all on strProject
    // (relative to the site file); false when it cannot be written.
    bool WriteSite(const QString& strSite, const QString& strProject) const;
    const QStringList& Ports() const { return m_ports; }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QStringList m_ports;
};
