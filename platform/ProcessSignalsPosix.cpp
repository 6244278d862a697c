/*
 * Sets both signals to be ignored throughout the process, so the write itself returns the error.
 */
#include "ProcessSignals.h"

#include <csignal>

void CProcessSignals::IgnoreFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void CProcessSignals::IgnoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}
