#pragma once

#include "CliCommand.h"

#include <QStringList>

#include <memory>
#include <vector>

// delva-cli's command line: global options, then a command and its options.
// Finds the command, checks the options, and runs it.
class CCommandLine
{
public:
    CCommandLine();

    // Returns the exit status.
    int Run(const QStringList& arguments);
    // Whether the command named in the arguments paints, and so must run
    // under a QGuiApplication; asked before any application exists.
    bool NeedsGuiApplication(const QStringList& arguments) const;
    // What --help lists, for the shell completion made from it.
    const std::vector<std::unique_ptr<CCliCommand>>& Commands() const { return m_commands; }
    static QList<QCommandLineOption> GlobalOptions();
    // The global options a command honours.
    static QList<QCommandLineOption> HonouredOptions(const CCliCommand& command);

private:
    CCliCommand* FindCommand(const QString& strName) const;
    int RunCommand(CCliCommand& command, const QStringList& arguments);
    // Runs a command that talks to panels with signals and closed pipes
    // watched; a stopped command never exits 0.
    static int RunToStop(CCliCommand& command, const QCommandLineParser& parser, CCliSession& session);
    QString HelpText() const;
    QString CommandHelpText(const CCliCommand& command) const;
    static int PrintVersion();
    static int UsageError(const QString& strText);

    std::vector<std::unique_ptr<CCliCommand>> m_commands;
};
