#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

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
    // The names of the arguments that follow the command, such as
    // "FILE.tvk"; each must be given, and no more.
    virtual QStringList Arguments() const { return {}; }
    // Commands that talk to the panel need --port.
    virtual bool NeedsPort() const { return true; }
    // Commands that talk to panels take --trace and --reply-timeout (the
    // others refuse them, as they would have no effect), and end in order on
    // a signal or a closed pipe: the line in progress is finished and no
    // other is sent.
    virtual bool TalksToPanels() const { return NeedsPort(); }
    // Commands that paint (fonts, pictures) run under a QGuiApplication on
    // the offscreen platform; the others under a QCoreApplication, which
    // starts faster and needs no platform at all.
    virtual bool NeedsGuiApplication() const { return false; }

    // The files the command reads and writes, as named on its command line
    // ("-" for standard input or output): a run that would write over what
    // it reads is refused before it starts.
    virtual QStringList Inputs(const QCommandLineParser&) const { return {}; }
    virtual QStringList Outputs(const QCommandLineParser&) const { return {}; }

    // Runs the command with its options parsed; returns the exit status.
    virtual int Run(const QCommandLineParser& parser, CCliSession& session) = 0;

protected:
    // The value of the nIndex-th of Arguments(), 0 for the first.
    static QString Argument(const QCommandLineParser& parser, qsizetype nIndex)
    {
        return parser.positionalArguments().value(nIndex + 1);
    }
};
