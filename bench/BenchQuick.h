#pragma once

#include <cstring>

// --quick: a few iterations and short pauses, to show that a benchmark still
// runs to its end (the tests run every benchmark so); its figures then mean
// nothing. Taken out of the arguments, so that Qt never sees it.
inline bool TakeQuickOption(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") != 0)
            continue;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}
