#pragma once

#include <QString>

class CCommandLine;

// delva-cli's shell completion, written from its command table at build
// time so that it lists exactly the commands and options --help lists:
// commands, each command's options and the global options it honours,
// COM1 to COM5 after --port, .tvk and .site files where a command takes
// them.
class CCompletionScript
{
public:
    static QString Bash(const CCommandLine& commandLine);
    static QString Fish(const CCommandLine& commandLine);
};
