/*
 * Runs a simulated panel on its own thread and records the lines it receives. The server's thread
 * appends under the mutex and callers take copies under it. A byte written to a pipe ends the
 * serving.
 */
#include "BackgroundSimulator.h"

#include <fcntl.h>
#include <unistd.h>

CBackgroundSimulator::CBackgroundSimulator(const CSimulatorOptions& options)
    : m_server(options)
{
    QString strError;
    // Kept from the programs a test starts beside it.
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0 || !m_server.Open(strError))
        return;
    // Set before the thread starts, so no line can arrive unrecorded.
    m_server.SetLineObserver([this](const QByteArray& strLine, const std::optional<QByteArray>&,
                                    CPtyServer::Clock::time_point arrival) { Record(strLine, arrival); });
    m_thread = std::thread([this] { m_server.Serve(m_stopPipe[0]); });
}

CBackgroundSimulator::~CBackgroundSimulator()
{
    if (m_thread.joinable()) {
        const char chStop = 0;
        const ssize_t nWritten = ::write(m_stopPipe[1], &chStop, 1);
        Q_UNUSED(nWritten);
        // The thread is joined before the pipe closes, since Serve uses its read end until it
        // returns.
        m_thread.join();
    }
    for (int fd : m_stopPipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

QList<CBackgroundSimulator::CReceivedLine> CBackgroundSimulator::ReceivedLines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

QList<QByteArray> CBackgroundSimulator::ReceivedLineTexts() const
{
    QList<QByteArray> texts;
    // Works on a copy taken under the lock. Locking here as well would deadlock, as the mutex is
    // not recursive.
    for (const CReceivedLine& line : ReceivedLines())
        texts << line.m_strLine;
    return texts;
}

void CBackgroundSimulator::Record(const QByteArray& strLine, CPtyServer::Clock::time_point arrival)
{
    std::lock_guard lock(m_mutex);
    m_lines.append({strLine, arrival});
}
