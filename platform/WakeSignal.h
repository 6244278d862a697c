#pragma once

#include <QDeadlineTimer>

// A descriptor that becomes readable once raised and stays so: a run's stop
// wakes every wait on its ports through one of these, polled together with
// each port's own descriptor, so a wait sleeps until something happens
// rather than looking for a stop in slices.
class CWakeSignal
{
public:
    enum class Readiness { Readable, Woken, TimedOut };

    CWakeSignal();
    ~CWakeSignal();
    CWakeSignal(const CWakeSignal&) = delete;
    CWakeSignal& operator=(const CWakeSignal&) = delete;

    // Safe from any thread.
    void Raise();
    // -1 when the system gave none: waits then cannot be woken by it.
    int Descriptor() const { return m_nDescriptor; }

    // Blocks once until fd is readable (or has failed or closed: a read
    // tells which), nWake is raised, or the deadline passes. nWake -1 waits
    // on fd alone.
    static Readiness WaitReadable(int fd, int nWake, const QDeadlineTimer& deadline);
    // Blocks once until the deadline passes (true) or nWake is raised
    // (false, at once). nWake -1: a plain sleep.
    static bool SleepUntil(int nWake, const QDeadlineTimer& deadline);

private:
    int m_nDescriptor = -1;
};
