#pragma once

// How the programs take the signals that would otherwise kill them in the
// middle of a write.
class CProcessSignals
{
public:
    // A write past a file-size limit then fails with "File too large"
    // (EFBIG) through the save path, which keeps the earlier file, instead of
    // ending the program with SIGXFSZ and its unsaved work.
    static void IgnoreFileSizeLimit();
    // A write to a reader that has gone then fails with EPIPE, and the
    // program says so and ends in order (see CStopSignals).
    static void IgnoreBrokenPipe();
};
