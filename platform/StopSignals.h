#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Ends a program in order instead of letting the system kill it: SIGINT,
// SIGTERM, SIGHUP, and the reader of standard output or standard error going
// away (a closed pipe, a dropped connection), become one stop. The first stop
// makes Descriptor() readable, for a server waiting in poll(), and calls
// fnStop on a thread of the watcher's own, for work that blocks elsewhere. A
// second signal then ends the program at once, as usual; or, given
// fnSecond, calls that instead (for a program that must still close its
// port in order), and a third ends it. One at a time.
class CStopSignals
{
public:
    enum class Cause { None, Interrupt, Terminate, HangUp, BrokenPipe };

    explicit CStopSignals(std::function<void(Cause)> fnStop = {}, std::function<void()> fnSecond = {});
    ~CStopSignals();

    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    bool IsValid() const { return m_stopped[0] >= 0; }
    // Becomes readable once the stop has come.
    int Descriptor() const { return m_stopped[0]; }
    Cause StopCause() const { return m_cause.load(); }
    // "SIGINT", "SIGTERM", "SIGHUP", "a closed pipe".
    static const char* CauseName(Cause cause);

private:
    void Watch();
    void Stop(Cause cause);
    void Second();

    std::function<void(Cause)> m_fnStop;
    std::function<void()> m_fnSecond;
    bool m_bSecondCame = false;
    std::atomic<Cause> m_cause = Cause::None;
    // Written by the signal handler (the signal's number) and by the
    // destructor (0) to wake the watcher.
    int m_wake[2] = {-1, -1};
    int m_stopped[2] = {-1, -1};
    std::thread m_thread;
};
