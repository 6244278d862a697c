/*
 * Relays a signal through a pipe to a thread that calls fnStop, since a handler may only use
 * async-signal-safe calls such as write(). The constructor publishes the pipe before installing
 * the handler, and the destructor restores the default handling before it ends the thread and
 * closes the pipe.
 */
#include "InterruptWatch.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
constexpr char kSignalled = 1;
constexpr char kDone = 0;

volatile sig_atomic_t g_nWakeFd = -1;

extern "C" void WakeOnSignal(int)
{
    const ssize_t nWritten = ::write(g_nWakeFd, &kSignalled, 1);
    (void)nWritten;
}

void SetHandlers(void (*pfnHandler)(int))
{
    struct sigaction action{};
    action.sa_handler = pfnHandler;
    // The watching thread may take the signal itself; its read goes on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int nSignal : kStopSignals)
        ::sigaction(nSignal, &action, nullptr);
}

} // namespace

CInterruptWatch::CInterruptWatch(std::function<void()> fnStop)
    : m_fnStop(std::move(fnStop))
{
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
        // Without a pipe the signals keep the handling they had, and -1 tells the destructor there
        // is nothing to undo.
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_nWakeFd = m_pipe[1];
    SetHandlers(WakeOnSignal);
    m_thread = std::thread([this] { Watch(); });
}

CInterruptWatch::~CInterruptWatch()
{
    if (m_pipe[0] < 0)
        return;
    SetHandlers(SIG_DFL);
    const ssize_t nWritten = ::write(m_pipe[1], &kDone, 1);
    (void)nWritten;
    m_thread.join();
    g_nWakeFd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void CInterruptWatch::Watch()
{
    bool bStopped = false;
    char chEvent = kDone;
    while (::read(m_pipe[0], &chEvent, 1) == 1 && chEvent == kSignalled) {
        // A further signal may have been written before the handlers were reset; fnStop still runs
        // only once.
        if (bStopped)
            continue;
        bStopped = true;
        SetHandlers(SIG_DFL);
        m_fnStop();
    }
}
