/*
 * Reads the line's state back from the terminal driver through its handle, changing nothing.
 */
#include "LineState.h"

#include <sys/ioctl.h>
#include <termios.h>

namespace {

speed_t SpeedOf(quint32 nBaudRate)
{
    switch (nBaudRate) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    // B0 marks a rate missing from the table. For 115200, say, Is8N1 answers false whatever the
    // line is set to.
    default: return B0;
    }
}

} // namespace

std::optional<int> CLineState::QueuedOutput(qintptr nHandle)
{
    int nPending = 0;
    if (::ioctl(static_cast<int>(nHandle), TIOCOUTQ, &nPending) != 0)
        return std::nullopt;
    return nPending;
}

bool CLineState::Is8N1(qintptr nHandle, quint32 nBaudRate)
{
    termios tio{};
    if (::tcgetattr(static_cast<int>(nHandle), &tio) != 0)
        return false;
    const speed_t speed = SpeedOf(nBaudRate);
    // CSIZE is a field of several bits and must be compared as a whole, while the parity, second
    // stop bit and flow control flags just have to be clear.
    return speed != B0 && ::cfgetospeed(&tio) == speed && ::cfgetispeed(&tio) == speed
        && (tio.c_cflag & CSIZE) == CS8 && (tio.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0
        && (tio.c_iflag & (IXON | IXOFF)) == 0;
}
