/*
 * Wraps an eventfd whose counter Raise() increases and nothing here reads, so once raised it stays
 * readable for every waiter. WaitReadable() polls it beside a port's descriptor, and SleepUntil()
 * is the same wait without a port.
 */
#include "WakeSignal.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CWakeSignal::CWakeSignal()
    : m_nDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CWakeSignal::~CWakeSignal()
{
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
}

void CWakeSignal::Raise()
{
    if (m_nDescriptor < 0)
        return;
    const std::uint64_t nOne = 1;
    // Only a counter at its very top refuses; it is readable then anyway.
    while (::write(m_nDescriptor, &nOne, sizeof nOne) < 0 && errno == EINTR) {
    }
}

CWakeSignal::Readiness CWakeSignal::WaitReadable(int fd, int nWake, const QDeadlineTimer& deadline)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {nWake, POLLIN, 0}};
    const nfds_t nCount = nWake >= 0 ? 2 : 1;
    for (;;) {
        if (nWake >= 0 && fds[1].revents != 0)
            return Readiness::Woken;
        // Computed anew in each round, so an interrupted wait does not start over. 1.5 s left
        // gives 1 s and 500,000,000 ns; a deadline that never expires passes a null timeout
        // instead.
        const qint64 nRemaining = deadline.remainingTimeNSecs();
        const timespec timeout{time_t(nRemaining / 1'000'000'000), long(nRemaining % 1'000'000'000)};
        const int nReady = ::ppoll(fds, nCount, deadline.isForever() ? nullptr : &timeout, nullptr);
        if (nReady < 0 && errno == EINTR)
            continue;
        // Reported as readable so that the caller's read brings the error out.
        if (nReady < 0)
            return Readiness::Readable;
        // Tested before fd: when both are ready, the stop wins over the data.
        if (nWake >= 0 && fds[1].revents != 0)
            return Readiness::Woken;
        if (fds[0].revents != 0)
            return Readiness::Readable;
        if (deadline.hasExpired())
            return Readiness::TimedOut;
    }
}

// poll passes over a negative descriptor, so the wait is on nWake alone.
bool CWakeSignal::SleepUntil(int nWake, const QDeadlineTimer& deadline)
{
    return WaitReadable(-1, nWake, deadline) != Readiness::Woken;
}
