/*
 * Turns stop signals and the loss of an output's reader into a single stop. The signal handler
 * only puts the signal's number into the wake pipe; a thread running Watch() takes it out and also
 * polls standard output and standard error. Stop() and Second() run on that thread, so both
 * callbacks do too, and a later signal waits in the pipe until the running callback returns.
 */
#include "StopSignals.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr unsigned char kDone = 0;
// Standard output and standard error.
constexpr int kWatchedOutputs[] = {1, 2};

volatile sig_atomic_t g_nWakeFd = -1;

// Does no more than write(), which is async-signal-safe, and leaves the rest to Watch(). The
// number fits in one byte (SIGTERM arrives as 15) and is never 0, which is kDone.
extern "C" void WakeOnSignal(int nSignal)
{
    const unsigned char chSignal = static_cast<unsigned char>(nSignal);
    const ssize_t nWritten = ::write(g_nWakeFd, &chSignal, 1);
    (void)nWritten;
}

void SetHandlers(void (*pfnHandler)(int))
{
    struct sigaction action{};
    action.sa_handler = pfnHandler;
    // The watching thread may take the signal itself; its poll goes on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int nSignal : kStopSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CStopSignals::Cause CauseOf(int nSignal)
{
    switch (nSignal) {
    case SIGINT: return CStopSignals::Cause::Interrupt;
    case SIGTERM: return CStopSignals::Cause::Terminate;
    case SIGHUP: return CStopSignals::Cause::HangUp;
    default: return CStopSignals::Cause::None;
    }
}

// Only a pipe or a socket tells when its reader has gone (POLLERR, POLLHUP);
// a terminal that hangs up sends SIGHUP instead.
int WatchedOutput(int nFd)
{
    struct stat info{};
    if (::fstat(nFd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return -1;
    return nFd;
}

} // namespace

CStopSignals::CStopSignals(std::function<void(Cause)> fnStop, std::function<void()> fnSecond)
    : m_fnStop(std::move(fnStop))
    , m_fnSecond(std::move(fnSecond))
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    if (::pipe2(m_stopped, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        m_wake[0] = m_wake[1] = m_stopped[0] = m_stopped[1] = -1;
        return;
    }
    // Must be set before the handlers that use it are installed. A signal that comes before the
    // thread runs waits in the pipe.
    g_nWakeFd = m_wake[1];
    SetHandlers(WakeOnSignal);
    m_thread = std::thread([this] { Watch(); });
}

CStopSignals::~CStopSignals()
{
    if (!IsValid())
        return;
    // The handlers go first, then the 0 byte ends Watch(), and the descriptors are closed only
    // after the join. A callback must not destroy this object: it would join its own thread.
    SetHandlers(SIG_DFL);
    const ssize_t nWritten = ::write(m_wake[1], &kDone, 1);
    (void)nWritten;
    m_thread.join();
    g_nWakeFd = -1;
    for (int nFd : {m_wake[0], m_wake[1], m_stopped[0], m_stopped[1]})
        ::close(nFd);
}

const char* CStopSignals::CauseName(Cause cause)
{
    switch (cause) {
    case Cause::None: break;
    case Cause::Interrupt: return "SIGINT";
    case Cause::Terminate: return "SIGTERM";
    case Cause::HangUp: return "SIGHUP";
    case Cause::BrokenPipe: return "a closed pipe";
    }
    return "";
}

void CStopSignals::Watch()
{
    // The outputs request no events because poll reports POLLERR and POLLHUP anyway; an entry of
    // -1 is passed over.
    pollfd fds[] = {{m_wake[0], POLLIN, 0},
                    {WatchedOutput(kWatchedOutputs[0]), 0, 0},
                    {WatchedOutput(kWatchedOutputs[1]), 0, 0}};
    for (;;) {
        if (::poll(fds, std::size(fds), -1) < 0)
            continue;
        for (pollfd& output : fds) {
            if (&output == &fds[0] || output.revents == 0)
                continue;
            // Told once; the closed end stays closed.
            output.fd = -1;
            if (output.revents & (POLLERR | POLLHUP))
                Stop(Cause::BrokenPipe);
        }
        if (fds[0].revents == 0)
            continue;
        unsigned char chEvent = kDone;
        if (::read(m_wake[0], &chEvent, 1) != 1 || chEvent == kDone)
            return;
        if (m_cause.load() != Cause::None && m_fnSecond)
            Second();
        else
            Stop(CauseOf(chEvent));
    }
}

// Only signals come here: the watcher's own thread reads them one by one.
void CStopSignals::Second()
{
    if (m_bSecondCame)
        return;
    m_bSecondCame = true;
    // Restored before the callback, so a third signal ends the program even while m_fnSecond
    // blocks.
    SetHandlers(SIG_DFL);
    m_fnSecond();
}

void CStopSignals::Stop(Cause cause)
{
    Cause none = Cause::None;
    // Only the change from None succeeds: SIGINT after a broken pipe leaves the cause at
    // BrokenPipe.
    if (!m_cause.compare_exchange_strong(none, cause))
        return;
    if (!m_fnSecond)
        SetHandlers(SIG_DFL);
    // Nothing here reads this byte back, so Descriptor() stays readable. It goes out before
    // m_fnStop, which may block.
    const unsigned char chStopped = 1;
    const ssize_t nWritten = ::write(m_stopped[1], &chStopped, 1);
    (void)nWritten;
    if (m_fnStop)
        m_fnStop(cause);
}
