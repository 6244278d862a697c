/*
 * Catches the stop signals with a handler that writes one byte to a non-blocking pipe, whose read
 * end a poll() loop can wait on.
 */
#include "StopSignals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_nWakeFd = -1;

extern "C" void WakeOnSignal(int)
{
    const char chSignal = 1;
    const ssize_t nWritten = ::write(g_nWakeFd, &chSignal, 1);
    (void)nWritten;
}

} // namespace

CStopSignals::CStopSignals()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_nWakeFd = m_pipe[1];
    struct sigaction action{};
    action.sa_handler = WakeOnSignal;
    sigemptyset(&action.sa_mask);
    for (int nSignal : kStopSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CStopSignals::~CStopSignals()
{
    if (!IsValid())
        return;
    // The default actions come back before the pipe closes, so that a later signal is not written
    // to a closed descriptor.
    for (int nSignal : kStopSignals)
        std::signal(nSignal, SIG_DFL);
    g_nWakeFd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}
