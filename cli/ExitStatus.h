#pragma once

// What delva-cli tells its caller: the panel acknowledged or answered (or a
// file command did its work); it did not; or the command line, the port or a
// file was unusable.
enum ExitStatus : int {
    kExitAnswered = 0,
    kExitNotAnswered = 1,
    kExitUsage = 2,
};
