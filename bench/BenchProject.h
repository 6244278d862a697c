#pragma once

#include "Project.h"

#include <chrono>

// The project the upload benchmarks send, and the least time its upload can
// take: 25 pauses, every line and reply on a 9600-baud wire, and the quiet
// gap that ends each read.
class CBenchProject
{
public:
    using Milliseconds = std::chrono::duration<double, std::milli>;

    // Every key a command of its own, the two-command keys both.
    static CProject Room();
    // With the replies the simulated panel gives and the pause of the moment.
    static Milliseconds UploadFloor(const CProject& project);
    // One verification of the project against a panel that holds it: 23
    // questions, each after Inquire's pause, the line and the reply on the
    // wire and the quiet gap.
    static Milliseconds VerifyFloor(const CProject& project);
};
