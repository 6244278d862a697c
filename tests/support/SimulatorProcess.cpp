/*
 * Starts a simulator program, takes the first line it prints as the device path and stops it with
 * SIGTERM, or by force after the time-out.
 */
#include "SimulatorProcess.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
constexpr auto kStartTimeout = 10s;
constexpr auto kStopTimeout = 10s;
}

CSimulatorProcess::CSimulatorProcess(const QString& strProgram, const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(strProgram, arguments);
    if (!m_process.waitForStarted(static_cast<int>(std::chrono::milliseconds(kStartTimeout).count())))
        return;
    // A line may come in pieces; the loop ends at a full line, at ten seconds without output or
    // when the program exits.
    while (!m_process.canReadLine()
           && m_process.waitForReadyRead(static_cast<int>(std::chrono::milliseconds(kStartTimeout).count()))) {
    }
    if (m_process.canReadLine())
        m_strSlave = QString::fromLocal8Bit(m_process.readLine().trimmed());
}

CSimulatorProcess::~CSimulatorProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        Stop();
}

int CSimulatorProcess::Stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(static_cast<int>(std::chrono::milliseconds(kStopTimeout).count()))) {
        // A killed program gives -1, so it cannot be mistaken for one that stopped by itself.
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
