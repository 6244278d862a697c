/*
 * Takes delva-cli's arguments from the raw list to an exit status. Run parses them twice: first
 * with the global options alone, to find the command or serve help and version, then in RunCommand
 * with the command's own options added. RunCommand makes the session and checks the whole line
 * before the command starts, so a usage error leaves nothing done. Commands that talk to panels
 * then run inside RunToStop, which listens for signals; the others run directly. Afterwards the
 * trace file and lost output can still change the status.
 */
#include "CommandLine.h"

#include "CliArguments.h"
#include "CliJson.h"
#include "CliSession.h"
#include "CliStreams.h"
#include "CommandTable.h"
#include "ExitStatus.h"
#include "HelpText.h"
#include "LanguageState.h"
#include "PortMap.h"
#include "PortSettings.h"
#include "SerialPort.h"
#include "StopSignals.h"
#include "VisibleText.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

namespace {

// These names both define the options and look them up in the parser, so the two cannot drift
// apart.
const QString kPort = QStringLiteral("port");
const QString kTrace = QStringLiteral("trace");
const QString kReplyTimeout = QStringLiteral("reply-timeout");
const QString kQuiet = QStringLiteral("quiet");
const QString kTraceFile = QStringLiteral("trace-file");
// The port a command that needs one talks to when --port is not given.
const char* const kPortVariable = "DELVA_PORT";
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

QCommandLineOption PortOption()
{
    return {kPort,
            QStringLiteral("COM1 to COM5, a device path such as /dev/ttyUSB0, tcp://HOST:PORT or rfc2217://HOST:PORT "
                           "(default: the environment's DELVA_PORT)."),
            QStringLiteral("P")};
}

QCommandLineOption TraceOption()
{
    return {kTrace, QStringLiteral("Show each line written, reply read, pause, wait that ended with nothing, purge, "
                                   "stop and port failure, time-stamped, on standard error.")};
}

QCommandLineOption TraceFileOption()
{
    return {kTraceFile, QStringLiteral("Write the same trace lines to <file> instead (saved as a project file is, "
                                       "when the command ends)."),
            QStringLiteral("file")};
}

QCommandLineOption QuietOption()
{
    return {{QStringLiteral("q"), kQuiet},
            QStringLiteral("Show only the result and failures: no progress lines on standard error.")};
}

// The 20580 ms in this text is written out, while RunCommand takes its upper limit from
// CSerialPort::DefaultTimeouts(); a change of the time-outs needs a change here too.
QCommandLineOption ReplyTimeoutOption()
{
    return {kReplyTimeout,
            QStringLiteral("Give up on a silent panel after <ms>, sooner than the usual 20580 ms (the wait for a "
                           "reply's first byte; a reply that has begun is read whole)."),
            QStringLiteral("ms")};
}

QCommandLineOption HelpOption()
{
    return {{QStringLiteral("h"), kHelp}, QStringLiteral("Show this help, or a command's help after its name.")};
}

// Every parser here gets this list through Prepare, and the general help prints it in this order.
// An option added here is thus accepted before or after any command's name.
QList<QCommandLineOption> AllGlobalOptions()
{
    return {PortOption(), TraceOption(), TraceFileOption(), ReplyTimeoutOption(), QuietOption(), HelpOption(),
            {{QStringLiteral("v"), kVersion}, QStringLiteral("Show the version.")}};
}

// What a command's help lists: the global options that change what it does.
QList<QCommandLineOption> OptionsHonoured(const CCliCommand& command)
{
    QList<QCommandLineOption> options;
    if (command.NeedsPort())
        options << PortOption();
    // Separate from NeedsPort because a command can talk to panels without taking --port, as one
    // whose site file names the ports; it still honours the trace, the time-out and -q.
    if (command.TalksToPanels())
        options << TraceOption() << TraceFileOption() << ReplyTimeoutOption() << QuietOption();
    return options << HelpOption();
}

// A value option given twice would otherwise be taken at its last value,
// silently.
QString RepeatedOption(const QCommandLineParser& parser, const QList<QCommandLineOption>& options)
{
    for (const QCommandLineOption& option : options) {
        // Only options with a value are checked, since a repeated flag such as -q -q changes
        // nothing. The last name is the long one ("quiet" of q and quiet), so the message shows
        // the long form. With --port COM1 --port COM2, values() holds two entries and --port is
        // reported.
        if (!option.valueName().isEmpty() && parser.values(option.names().constLast()).size() > 1)
            return QStringLiteral("--%1 is given more than once; give it once").arg(option.names().constLast());
    }
    return {};
}

// Each argument brings its own leading space, so the result can follow a name directly, and a
// command without arguments adds nothing.
QString ArgumentsSuffix(const CCliCommand& command)
{
    QString strSuffix;
    for (const QString& strArgument : command.Arguments())
        strSuffix += QLatin1Char(' ') + strArgument;
    return strSuffix;
}

QString CommandWithArguments(const CCliCommand& command)
{
    return command.Name() + ArgumentsSuffix(command);
}

// Qt names an unknown option without its dashes; the user is shown it as
// typed ("--bogus", "-p").
QString ParseError(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    // Parsing can also fail with no option unknown, for instance when an option lacks its value;
    // Qt's own text then says what is wrong.
    if (unknown.isEmpty())
        return CVisibleText::OneLine(parser.errorText());
    const QString strName = unknown.constFirst();
    const QString strLong = QStringLiteral("--") + strName;
    // The arguments are searched for the form that was typed. For "--bogus=3" Qt reports "bogus",
    // the prefix "--bogus=" matches, and "--bogus" is shown; for "-p" nothing matches "--p", so
    // one dash is put in front.
    const bool bLong = std::any_of(arguments.cbegin(), arguments.cend(), [&strLong](const QString& strArgument) {
        return strArgument == strLong || strArgument.startsWith(strLong + QLatin1Char('='));
    });
    return QStringLiteral("Unknown option '%1'.")
        .arg(CVisibleText::OneLine((bLong ? strLong : QStringLiteral("-") + strName)));
}

// --port, else DELVA_PORT for a command that needs a port.
QString PortToUse(const QCommandLineParser& parser, const CCliCommand& command)
{
    // A --port that was given wins even when its value is empty, so DELVA_PORT does not quietly
    // replace it. For a command that needs no port the variable is not consulted.
    if (parser.isSet(kPort) || !command.NeedsPort())
        return parser.value(kPort);
    return qEnvironmentVariable(kPortVariable);
}

void Prepare(QCommandLineParser& parser, const QList<QCommandLineOption>& commandOptions)
{
    // With this mode "-trace" means --trace; Qt would otherwise read it as the short options t, r,
    // a, c and e. In turn, short options cannot be joined: "-qh" is one option named "qh".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(AllGlobalOptions());
    parser.addOptions(commandOptions);
    // Declares the command's name as the first positional argument; RunCommand relies on that
    // place when it drops the first entry.
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."));
}

} // namespace

QList<QCommandLineOption> CCommandLine::GlobalOptions()
{
    return AllGlobalOptions();
}

QList<QCommandLineOption> CCommandLine::HonouredOptions(const CCliCommand& command)
{
    return OptionsHonoured(command);
}

CCommandLine::CCommandLine()
    : m_commands(CCommandTable::Commands())
{
}

int CCommandLine::Run(const QStringList& arguments)
{
    // A first look, knowing only the global options, finds the command; its
    // own options are checked once it is known.
    QCommandLineParser firstLook;
    Prepare(firstLook, {});
    // parse() only returns false on a fault, where process() would print and end the program, so
    // the faults can be weighed below.
    const bool bParsed = firstLook.parse(arguments);
    const QString strCommand = firstLook.positionalArguments().value(0);
    // The pointer is borrowed from m_commands and stays valid as long as this object does; it is
    // null for an unknown or absent name.
    CCliCommand* pCommand = FindCommand(strCommand);
    // Tested before everything else, so --version is answered even beside --help, an unknown
    // command or an unknown option.
    if (firstLook.isSet(kVersion))
        return PrintVersion();
    // An option the first look does not know may be the command's own; only
    // without a command is it the first thing wrong.
    if (!bParsed && !pCommand && !firstLook.isSet(kHelp))
        return UsageError(ParseError(firstLook, arguments));
    // Help for a known command is its own, otherwise the general one, so --help with a misspelt
    // command still helps. It goes through a session, without a port or a trace, so that help lost
    // to a closed pipe or a full disk gives a failing status.
    if (firstLook.isSet(kHelp)) {
        CCliSession session(strCommand, {}, false);
        session.Print(pCommand ? CommandHelpText(*pCommand) : HelpText());
        if (!session.OutputFailed())
            return kExitAnswered;
        session.PrintError(session.OutputFailure());
        return session.OutputFailureStatus();
    }
    if (strCommand.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    if (!pCommand)
        return UsageError(QStringLiteral("unknown command '%1'").arg(CVisibleText::OneLine(strCommand)));
    return RunCommand(*pCommand, arguments);
}

// Looks at the arguments as Run does, but prints nothing and runs nothing. The result of parse()
// is ignored, because the command's own options are unknown to this parser and would count as
// faults. Help and version are answered as text, so they need no GUI application even for a
// command that does.
bool CCommandLine::NeedsGuiApplication(const QStringList& arguments) const
{
    QCommandLineParser firstLook;
    Prepare(firstLook, {});
    firstLook.parse(arguments);
    const CCliCommand* pCommand = FindCommand(firstLook.positionalArguments().value(0));
    return pCommand && pCommand->NeedsGuiApplication() && !firstLook.isSet(kHelp) && !firstLook.isSet(kVersion);
}

// Names must match exactly, case included; an empty name, as from an empty command line, is
// expected to find nothing.
CCliCommand* CCommandLine::FindCommand(const QString& strName) const
{
    for (const std::unique_ptr<CCliCommand>& command : m_commands) {
        if (command->Name() == strName)
            return command.get();
    }
    return nullptr;
}

int CCommandLine::RunCommand(CCliCommand& command, const QStringList& arguments)
{
    QCommandLineParser parser;
    Prepare(parser, command.Options());
    const bool bParsed = parser.parse(arguments);
    // Made before the parse result is looked at, so that each fault below is reported through the
    // session under the command's name.
    CCliSession session(command.Name(), PortToUse(parser, command), parser.isSet(kTrace));
    if (!bParsed)
        return session.UsageError(ParseError(parser, arguments));
    // Global and command options are checked together, so a repeated --port and a repeated option
    // of the command get the same answer.
    const QString strRepeated = RepeatedOption(parser, GlobalOptions() + command.Options());
    if (!strRepeated.isEmpty())
        return session.UsageError(strRepeated);
    // The command's name comes first among the positional arguments.
    const QStringList given = parser.positionalArguments().mid(1);
    const QStringList expected = command.Arguments();
    // The first argument too many is the one named: with one expected and "a b" given, given.at(1)
    // is "b". The test below works the other way round: with two expected and one given,
    // expected.at(1) names the one that is lacking.
    if (given.size() > expected.size())
        return session.UsageError(
            QStringLiteral("unexpected argument '%1'").arg(CVisibleText::OneLine(given.at(expected.size()))));
    if (given.size() < expected.size())
        return session.UsageError(QStringLiteral("%1 is required").arg(expected.at(given.size())));
    // Options that would have no effect are refused rather than ignored, so nobody believes that a
    // file command was traced or given a time-out.
    if (!command.TalksToPanels()) {
        for (const QString& strName : {kPort, kTrace, kTraceFile, kReplyTimeout, kQuiet}) {
            if (parser.isSet(strName))
                return session.UsageError(
                    QStringLiteral("%1 talks to no panel; leave out --%2").arg(command.Name(), strName));
        }
    }
    if (parser.isSet(kReplyTimeout)) {
        QString strError;
        // Only sooner: a longer wait would hide a panel that has gone silent.
        const auto usualWait = CSerialPort::DefaultTimeouts().ReadTotal(CSerialPort::kReadRequest);
        // Accepts whole milliseconds from 1 up to the usual wait for a read of kReadRequest bytes;
        // zero is out of range, so it cannot be used to ask for no wait.
        const std::optional<int> nMs = CCliArguments::Integer(kReplyTimeout, parser.value(kReplyTimeout), 1,
                                                              int(usualWait.count()), strError);
        if (!nMs)
            return session.UsageError(strError);
        session.SetReplyTimeout(std::chrono::milliseconds(*nMs));
    }
    // The trace file counts as an output like the command's own. It therefore cannot replace a
    // file the command reads, nor share standard output with another output given as "-".
    QStringList outputs = command.Outputs(parser);
    if (parser.isSet(kTraceFile))
        outputs << parser.value(kTraceFile);
    const QString strConflict = CCliStreams::Conflict(command.Inputs(parser), outputs);
    if (!strConflict.isEmpty())
        return session.UsageError(strConflict);
    // The port may have come from --port or DELVA_PORT, so only the session's final value tells
    // whether there is none. This is the last check that ends as a usage error.
    if (command.NeedsPort() && session.Port().isEmpty())
        return session.UsageError(CLanguageState::Current().LoadText(CInterfaceText::ChoosePort)
                                  + QStringLiteral(" (give --port COM1 to COM5, a device path or a network address, "
                                                   "or set DELVA_PORT)"));
    session.SetQuiet(parser.isSet(kQuiet));
    const QList<QCommandLineOption> commandOptions = command.Options();
    // The parser knows the JSON option only when the command offers it, so the command's options
    // are searched first and ToStandardOutput is asked only where the option exists.
    const bool bTakesJson = std::any_of(commandOptions.cbegin(), commandOptions.cend(), [](const QCommandLineOption& o) {
        return o.names() == CCliJson::Option().names();
    });
    session.SetJsonOnStandardOutput(bTakesJson && CCliJson::ToStandardOutput(parser));
    if (parser.isSet(kTraceFile)) {
        QString strError;
        // Set before the command runs, so a trace file that cannot be written ends the run before
        // a line goes to a panel.
        if (!session.SetTraceFile(parser.value(kTraceFile), strError)) {
            session.PrintError(strError);
            return kExitFileFailed;
        }
    }
    // The ports chosen in the window's "Other..." are COMn here too.
    CPortSettings::Restore();
    // As the window does when a menu opens: COMn now means the device it
    // means now, for the whole command.
    if (command.NeedsPort())
        CPortMap::BindSystemDevices();
    int nStatus = command.TalksToPanels() ? RunToStop(command, parser, session) : command.Run(parser, session);
    // Saved once the command is over, whatever its status, so a failed or stopped run keeps its
    // trace too. The higher status wins: by the numbers in the help, a failed save turns 0 into 4
    // but leaves 5, a stop, as it is.
    if (!session.SaveTraceFile())
        nStatus = std::max(nStatus, int(kExitFileFailed));
    // A command that reported its own failed output has already said so.
    if (session.OutputFailed() && nStatus != kExitFileFailed && nStatus != kExitStopped) {
        session.PrintError(session.OutputFailure());
        // Replaces the command's status, even a success, since a result that did not reach its
        // reader must not count as delivered.
        return session.OutputFailureStatus();
    }
    return nStatus;
}

int CCommandLine::RunToStop(CCliCommand& command, const QCommandLineParser& parser, CCliSession& session)
{
    // Listens from before the command starts until this function returns. The first signal asks
    // for a stop and the second gives up the reply being read. Both functions hold the session by
    // reference and may be called from the watcher's thread, so the session must outlive this
    // object, as RunCommand's does.
    const CStopSignals stopSignals([&session](CStopSignals::Cause cause) { session.RequestStop(cause); },
                                   [&session] { session.Abandon(); });
    const int nStatus = command.Run(parser, session);
    // Once a stop has been requested, kExitStopped replaces the command's own status, even if the
    // command finished its work.
    if (!session.StopRequested())
        return nStatus;
    // A command that has already said at which line it stopped is not followed by this more
    // general message.
    if (!session.StopReported())
        session.PrintError(QStringLiteral("%1: stopped after the exchange in progress.")
                               .arg(QString::fromLatin1(CStopSignals::CauseName(stopSignals.StopCause()))));
    return kExitStopped;
}

QString CCommandLine::HelpText() const
{
    QString strHelp = QStringLiteral(
        "Usage: delva-cli [global options] <command> [command options] [files]\n\n"
        "Talks to a TOVIK key panel over a serial line the way DELVA's dialogs do,\n"
        "and turns DELVA's project files (.tvk) into text and back.\n\n"
        "Global options:\n");
    strHelp += CHelpText::Options(GlobalOptions(), QStringLiteral("  "));
    strHelp += QStringLiteral("\nCommands:\n");
    // Commands appear in the table's order, each with its arguments, summary and options taken
    // from the command itself, so a new table entry shows up here without further work. The text
    // below is fixed and must be kept in step by hand, the exit statuses above all.
    for (const std::unique_ptr<CCliCommand>& command : m_commands) {
        strHelp += CHelpText::Entry(QStringLiteral("  ") + CommandWithArguments(*command), command->Summary());
        strHelp += CHelpText::Options(command->Options(), QStringLiteral("    "));
    }
    strHelp += QStringLiteral(
        "\nKeys: the panel has 23 keys, 01 to 21 and the baud-rate keys 27 (all areas)\n"
        "and 28 (one area). Keys 20 (-) and 21 (+) hold two commands each, which the\n"
        "panel stores under numbers of their own: key 20 under 20 and 21, key 21 under\n"
        "22 and 23. So 'params' lists 01 to 23, 27 and 28, an upload sends 25 lines,\n"
        "and 'send --key 20' needs --command2 as well as --command.\n"
        "\nPorts: COMn is the device or address named by the environment variable\n"
        "DELVA_COMn, or else the one chosen with the window's Com > Other..., or else\n"
        "the n-th serial device of the system, USB adapters first (see\n"
        "'delva-cli ports'); any other name is a device path, tcp://HOST:PORT (a\n"
        "raw device server) or rfc2217://HOST:PORT (a device server with RFC 2217).\n"
        "A command given no --port talks to DELVA_PORT (any of these), if it is set.\n"
        "\nJSON: --json writes one object: schema, command, ok, result, reason, and\n"
        "port, reply and the command's own fields (see delva-cli(1)).\n"
        "\nFiles: a file argument '-' is standard input, an output '-' standard output.\n"
        "A command never writes over a file it reads.\n"
        "\nExit status:\n"
        "  0  done: the panel acknowledged or answered, or the file command did its work\n"
        "  1  the panel failed, differed or did not answer (a site: one of its panels)\n"
        "  2  the command line was wrong; nothing was done\n"
        "  3  a port could not be opened (missing, busy, no permission, no server)\n"
        "  4  a file, standard input or standard output could not be read or written\n"
        "  5  stopped by SIGINT, SIGTERM or SIGHUP, or by a closed output pipe\n"
        "A site exits with the highest status of its panels.\n"
        "\nWhen the panel does not answer, see 'When the panel does not answer' in\n"
        "the README (/usr/share/doc/delva/README.md) or delva-cli(1).\n");
    return strHelp;
}

// Built from what the command says of itself, so it cannot disagree with the checks in RunCommand:
// --port is in the usage line only where a port is needed, and the global options are only those
// the command honours.
QString CCommandLine::CommandHelpText(const CCliCommand& command) const
{
    const QString strPort = command.NeedsPort() ? QStringLiteral("--port P ") : QString();
    QString strHelp = QStringLiteral("Usage: delva-cli %1%2 [options]%3\n\n%4\n")
                          .arg(strPort, command.Name(), ArgumentsSuffix(command), command.Summary());
    const QList<QCommandLineOption> options = command.Options();
    if (!options.isEmpty())
        strHelp += QStringLiteral("\nOptions:\n") + CHelpText::Options(options, QStringLiteral("  "));
    strHelp += QStringLiteral("\nGlobal options:\n")
        + CHelpText::Options(HonouredOptions(command), QStringLiteral("  "));
    return strHelp;
}

int CCommandLine::PrintVersion()
{
    QTextStream out(stdout);
    // Qt::endl flushes the stream before status() is read, so a write that fails is seen here and
    // not after the status has been returned.
    out << QCoreApplication::applicationName() << QLatin1Char(' ') << QCoreApplication::applicationVersion()
        << Qt::endl;
    return out.status() == QTextStream::Ok ? kExitAnswered : kExitFileFailed;
}

// For faults found before there is a session, that is, before a command is known; later ones go
// through the session's own UsageError.
int CCommandLine::UsageError(const QString& strText)
{
    QTextStream(stderr) << QStringLiteral("delva-cli: ") << strText << QStringLiteral("\nTry 'delva-cli --help'.")
                        << Qt::endl;
    return kExitUsage;
}
