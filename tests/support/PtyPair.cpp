/*
 * Opens a pseudo-terminal in raw mode and keeps both ends: the master for the test's reads and
 * writes, the slave so that the line stays up. CloseMaster() resets both descriptors to -1, which
 * makes later reads and writes do nothing and a second close harmless.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

CPtyPair::CPtyPair()
{
    m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_nMaster < 0 || ::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0) {
        CloseMaster();
        return;
    }
    m_strSlave = QString::fromLocal8Bit(::ptsname(m_nMaster));
    // Holding the slave open keeps the master readable between the opens and
    // closes of the code under test.
    m_nSlaveKeeper = ::open(m_strSlave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    termios raw{};
    // Raw mode passes bytes through unchanged; the default settings would echo them and translate
    // line ends.
    if (m_nSlaveKeeper >= 0 && ::tcgetattr(m_nSlaveKeeper, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_nSlaveKeeper, TCSANOW, &raw);
    }
}

CPtyPair::~CPtyPair()
{
    CloseMaster();
}

void CPtyPair::Write(const QByteArray& bytes)
{
    qsizetype nDone = 0;
    while (m_nMaster >= 0 && nDone < bytes.size()) {
        const ssize_t n = ::write(m_nMaster, bytes.constData() + nDone, bytes.size() - nDone);
        if (n <= 0)
            return;
        nDone += n;
    }
}

QByteArray CPtyPair::ReadAvailable(std::chrono::milliseconds quiet, std::chrono::milliseconds total)
{
    QByteArray received;
    const QDeadlineTimer deadline(total);
    while (m_nMaster >= 0 && !deadline.hasExpired()) {
        // Until something arrives the whole remaining time may pass; after that a gap of quiet
        // ends the read. With quiet 50 and 20 ms left, the wait is 20.
        const auto wait = received.isEmpty() ? deadline.remainingTime() : qMin<qint64>(quiet.count(), deadline.remainingTime());
        pollfd pfd{m_nMaster, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(wait)) <= 0 || !(pfd.revents & POLLIN))
            break;
        char buffer[4096];
        const ssize_t n = ::read(m_nMaster, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    return received;
}

void CPtyPair::CloseMaster()
{
    if (m_nSlaveKeeper >= 0)
        ::close(m_nSlaveKeeper);
    if (m_nMaster >= 0)
        ::close(m_nMaster);
    m_nSlaveKeeper = -1;
    m_nMaster = -1;
}
