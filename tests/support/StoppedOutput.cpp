/*
 * Opens the terminal, stops its output with tcflow() and starts it again before closing it.
 */
#include "StoppedOutput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

CStoppedOutput::CStoppedOutput(const QString& strDevice)
    : m_fd(::open(strDevice.toLocal8Bit().constData(), O_RDWR | O_NOCTTY))
{
    ::tcflow(m_fd, TCOOFF);
}

CStoppedOutput::~CStoppedOutput()
{
    ::tcflow(m_fd, TCOON);
    ::close(m_fd);
}
