#pragma once

// Turns SIGINT, SIGTERM and SIGHUP into a readable descriptor, so that a
// server waiting in poll() ends its loop and cleans up instead of dying.
// One instance at a time.
class CStopSignals
{
public:
    CStopSignals();
    ~CStopSignals();

    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    bool IsValid() const { return m_pipe[0] >= 0; }
    // Becomes readable once a stop signal has arrived.
    int Descriptor() const { return m_pipe[0]; }

private:
    int m_pipe[2] = {-1, -1};
};
