#pragma once

#include <cstdio>
#include <optional>

// What a program's standard streams are connected to: whether a person
// reads them on a terminal, and how big that terminal is.
class CTerminal
{
public:
    struct Size
    {
        int m_nColumns = 0;
        // 0 when the terminal does not say.
        int m_nRows = 0;
    };

    static bool IsTerminal(std::FILE* pStream);
    // Nothing when pStream is no terminal or the terminal gives no width.
    static std::optional<Size> SizeOf(std::FILE* pStream);
};
