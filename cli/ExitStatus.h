#pragma once

// What delva-cli tells its caller: the panel acknowledged or answered; it did
// not; or the command line or the port was unusable.
enum ExitStatus : int {
    kExitAnswered = 0,
    kExitNotAnswered = 1,
    kExitUsage = 2,
};
