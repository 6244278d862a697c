#pragma once

// What delva-cli, delva and tovik-sim tell their caller, one meaning a code,
// so that a script can tell a panel that said no from a cable that is not
// plugged in. A run that meets several (a site's panels) ends with the worst:
// the highest code.
enum ExitStatus : int {
    // Done: the panel acknowledged or answered, or the file command did its work.
    kExitAnswered = 0,
    // The panel failed, differed or did not answer.
    kExitNotAnswered = 1,
    // The command line was wrong; nothing was done.
    kExitUsage = 2,
    // A port could not be opened (missing, busy, no permission, no server).
    kExitPortNotOpened = 3,
    // A file (or standard input or output) could not be read or written.
    kExitFileFailed = 4,
    // Stopped by SIGINT, SIGTERM or SIGHUP, or by a reader that went away
    // (a closed pipe): the line in progress was finished, no other was sent.
    kExitStopped = 5,
};
