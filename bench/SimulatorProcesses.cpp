/*
 * Runs one simulator process per panel and writes the site file that points at them. Start must
 * come before WriteSite, because panels are numbered by the order in which their ports were read.
 * The destructor ends the processes one after another.
 */
#include "SimulatorProcesses.h"

#include <QFile>

#include <chrono>

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);

} // namespace

CSimulatorProcesses::~CSimulatorProcesses()
{
    for (const auto& process : m_processes) {
        process->terminate();
        process->waitForFinished();
    }
}

// tovik-sim prints the pseudo-terminal it serves as its first line.
bool CSimulatorProcesses::Start(int nCount)
{
    const int nLimit = int(std::chrono::milliseconds(kStartLimit).count());
    for (int i = 0; i < nCount; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(TOVIK_SIM_PATH), {});
        // Waits until a whole line can be read. It gives up when the process fails to start or
        // ends, or when 10 s pass without new output; the limit holds for each wait, not for the
        // sum.
        while (process->waitForStarted(nLimit) && !process->canReadLine() && process->waitForReadyRead(nLimit)) {
        }
        const QString strPort = QString::fromLocal8Bit(process->readLine().trimmed());
        // Stored before the port is checked, so that the destructor also ends a process that named
        // none.
        m_processes.push_back(std::move(process));
        if (strPort.isEmpty())
            return false;
        m_ports << strPort;
    }
    return true;
}

bool CSimulatorProcesses::WriteSite(const QString& strSite, const QString& strProject) const
{
    QByteArray text;
    for (int i = 0; i < m_ports.size(); ++i)
        text += "[room-" + QByteArray::number(i + 1) + "]\nport = " + m_ports.at(i).toLocal8Bit() + "\nproject = "
            + strProject.toUtf8() + "\n";
    QFile site(strSite);
    return site.open(QIODevice::WriteOnly) && site.write(text) == text.size();
}
