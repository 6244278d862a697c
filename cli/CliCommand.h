#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

class CCliSession;

// One command of delva-cli ("send", "version", ...). A new command is a new
// subclass entered in CCommandTable.
class CCliCommand
{
public:
    virtual ~CCliCommand() = default;

    virtual QString Name() const = 0;
    // One line for the command list of --help.
    virtual QString Summary() const = 0;
    virtual QList<QCommandLineOption> Options() const { return {}; }
    // Commands that talk to the panel need --port.
    virtual bool NeedsPort() const { return true; }

    // Runs the command with its options parsed; returns the exit status.
    virtual int Run(const QCommandLineParser& parser, CCliSession& session) = 0;
};
