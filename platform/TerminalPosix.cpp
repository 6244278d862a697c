/*
 * Queries the descriptor behind a stdio stream; zero columns count as no size, zero rows are
 * passed on.
 */
#include "Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool CTerminal::IsTerminal(std::FILE* pStream)
{
    return ::isatty(::fileno(pStream)) != 0;
}

std::optional<CTerminal::Size> CTerminal::SizeOf(std::FILE* pStream)
{
    winsize size{};
    if (::ioctl(::fileno(pStream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return Size{size.ws_col, size.ws_row};
}
