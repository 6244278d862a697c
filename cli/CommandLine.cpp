#include "CommandLine.h"

#include "CliArguments.h"
#include "CliSession.h"
#include "CommandTable.h"
#include "ExitStatus.h"
#include "LanguageState.h"
#include "PortMap.h"
#include "PortSettings.h"
#include "SerialPort.h"
#include "StopSignals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const QString kPort = QStringLiteral("port");
const QString kTrace = QStringLiteral("trace");
const QString kReplyTimeout = QStringLiteral("reply-timeout");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
constexpr qsizetype kOptionColumn = 28;

QCommandLineOption PortOption()
{
    return {kPort,
            QStringLiteral("COM1 to COM5, a device path such as /dev/ttyUSB0, tcp://HOST:PORT or rfc2217://HOST:PORT."),
            QStringLiteral("P")};
}

QCommandLineOption TraceOption()
{
    return {kTrace, QStringLiteral("Show each line written, reply read, pause, wait that ended with nothing, purge, "
                                   "stop and port failure, time-stamped, on standard error.")};
}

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

QList<QCommandLineOption> GlobalOptions()
{
    return {PortOption(), TraceOption(), ReplyTimeoutOption(), HelpOption(),
            {{QStringLiteral("v"), kVersion}, QStringLiteral("Show the version.")}};
}

// What a command's help lists: the global options that change what it does.
QList<QCommandLineOption> HonouredOptions(const CCliCommand& command)
{
    QList<QCommandLineOption> options;
    if (command.NeedsPort())
        options << PortOption();
    if (command.TalksToPanels())
        options << TraceOption() << ReplyTimeoutOption();
    return options << HelpOption();
}

QString OptionLines(const QList<QCommandLineOption>& options, const QString& strIndent)
{
    QString strLines;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& strName : option.names())
            names << (strName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + strName;
        QString strNames = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            strNames += QStringLiteral(" <%1>").arg(option.valueName());
        strLines += strIndent + strNames.leftJustified(kOptionColumn - strIndent.size()) + QLatin1Char(' ')
            + option.description() + QLatin1Char('\n');
    }
    return strLines;
}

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

void Prepare(QCommandLineParser& parser, const QList<QCommandLineOption>& commandOptions)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(GlobalOptions());
    parser.addOptions(commandOptions);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."));
}

} // namespace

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
    firstLook.parse(arguments);
    const QString strCommand = firstLook.positionalArguments().value(0);
    CCliCommand* pCommand = FindCommand(strCommand);
    if (firstLook.isSet(kVersion))
        return PrintVersion();
    if (firstLook.isSet(kHelp)) {
        CCliSession session(strCommand, {}, false);
        session.Print(pCommand ? CommandHelpText(*pCommand) : HelpText());
        if (!session.OutputFailed())
            return kExitAnswered;
        session.PrintError(session.OutputFailure());
        return kExitUsage;
    }
    if (strCommand.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    if (!pCommand)
        return UsageError(QStringLiteral("unknown command '%1'").arg(strCommand));
    return RunCommand(*pCommand, arguments);
}

bool CCommandLine::NeedsGuiApplication(const QStringList& arguments) const
{
    QCommandLineParser firstLook;
    Prepare(firstLook, {});
    firstLook.parse(arguments);
    const CCliCommand* pCommand = FindCommand(firstLook.positionalArguments().value(0));
    return pCommand && pCommand->NeedsGuiApplication() && !firstLook.isSet(kHelp) && !firstLook.isSet(kVersion);
}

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
    CCliSession session(command.Name(), parser.value(kPort), parser.isSet(kTrace));
    if (!bParsed)
        return session.UsageError(parser.errorText());
    // The command's name comes first among the positional arguments.
    const QStringList given = parser.positionalArguments().mid(1);
    const QStringList expected = command.Arguments();
    if (given.size() > expected.size())
        return session.UsageError(QStringLiteral("unexpected argument '%1'").arg(given.at(expected.size())));
    if (given.size() < expected.size())
        return session.UsageError(QStringLiteral("%1 is required").arg(expected.at(given.size())));
    if (!command.TalksToPanels()) {
        for (const QString& strName : {kPort, kTrace, kReplyTimeout}) {
            if (parser.isSet(strName))
                return session.UsageError(
                    QStringLiteral("%1 talks to no panel; leave out --%2").arg(command.Name(), strName));
        }
    }
    if (parser.isSet(kReplyTimeout)) {
        QString strError;
        // Only sooner: a longer wait would hide a panel that has gone silent.
        const auto usualWait = CSerialPort::DefaultTimeouts().ReadTotal(CSerialPort::kReadRequest);
        const std::optional<int> nMs = CCliArguments::Integer(kReplyTimeout, parser.value(kReplyTimeout), 1,
                                                              int(usualWait.count()), strError);
        if (!nMs)
            return session.UsageError(strError);
        session.SetReplyTimeout(std::chrono::milliseconds(*nMs));
    }
    if (command.NeedsPort() && session.Port().isEmpty()) {
        session.PrintError(CLanguageState::Current().LoadText(CInterfaceText::ChoosePort)
                           + QStringLiteral(" (give --port COM1 to COM5, a device path or a network address)"));
        return kExitUsage;
    }
    // The ports chosen in the window's "Other..." are COMn here too.
    CPortSettings::Restore();
    // As the window does when a menu opens: COMn now means the device it
    // means now, for the whole command.
    if (command.NeedsPort())
        CPortMap::BindSystemDevices();
    int nStatus = command.TalksToPanels() ? RunToStop(command, parser, session) : command.Run(parser, session);
    // A command that reported its own failed output has already said so.
    if (session.OutputFailed() && nStatus != kExitUsage) {
        session.PrintError(session.OutputFailure());
        return kExitUsage;
    }
    return nStatus;
}

int CCommandLine::RunToStop(CCliCommand& command, const QCommandLineParser& parser, CCliSession& session)
{
    const CStopSignals stopSignals([&session](CStopSignals::Cause cause) { session.RequestStop(cause); },
                                   [&session] { session.Abandon(); });
    const int nStatus = command.Run(parser, session);
    if (!session.StopRequested())
        return nStatus;
    if (!session.StopReported())
        session.PrintError(QStringLiteral("%1: stopped after the exchange in progress.")
                               .arg(QString::fromLatin1(CStopSignals::CauseName(stopSignals.StopCause()))));
    return nStatus == kExitAnswered ? kExitNotAnswered : nStatus;
}

QString CCommandLine::HelpText() const
{
    QString strHelp = QStringLiteral(
        "Usage: delva-cli [global options] <command> [command options] [files]\n\n"
        "Talks to a TOVIK key panel over a serial line the way DELVA's dialogs do,\n"
        "and turns DELVA's project files (.tvk) into text and back.\n\n"
        "Global options:\n");
    strHelp += OptionLines(GlobalOptions(), QStringLiteral("  "));
    strHelp += QStringLiteral("\nCommands:\n");
    for (const std::unique_ptr<CCliCommand>& command : m_commands) {
        strHelp += QStringLiteral("  ") + CommandWithArguments(*command).leftJustified(kOptionColumn - 2)
            + QLatin1Char(' ') + command->Summary() + QLatin1Char('\n');
        strHelp += OptionLines(command->Options(), QStringLiteral("    "));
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
        "raw device server) or rfc2217://HOST:PORT (a device server with RFC 2217).\n\n"
        "Exit status: 0 the panel acknowledged or answered, or the file command succeeded;\n"
        "1 the panel did not (the reason is on standard error); 2 the command line was wrong,\n"
        "the port could not be opened, or a file could not be read or written.\n");
    return strHelp;
}

QString CCommandLine::CommandHelpText(const CCliCommand& command) const
{
    const QString strPort = command.NeedsPort() ? QStringLiteral("--port P ") : QString();
    QString strHelp = QStringLiteral("Usage: delva-cli %1%2 [options]%3\n\n%4\n")
                          .arg(strPort, command.Name(), ArgumentsSuffix(command), command.Summary());
    const QList<QCommandLineOption> options = command.Options();
    if (!options.isEmpty())
        strHelp += QStringLiteral("\nOptions:\n") + OptionLines(options, QStringLiteral("  "));
    strHelp += QStringLiteral("\nGlobal options:\n") + OptionLines(HonouredOptions(command), QStringLiteral("  "));
    return strHelp;
}

int CCommandLine::PrintVersion()
{
    QTextStream out(stdout);
    out << QCoreApplication::applicationName() << QLatin1Char(' ') << QCoreApplication::applicationVersion()
        << Qt::endl;
    return out.status() == QTextStream::Ok ? kExitAnswered : kExitUsage;
}

int CCommandLine::UsageError(const QString& strText)
{
    QTextStream(stderr) << QStringLiteral("delva-cli: ") << strText << QStringLiteral("\nTry 'delva-cli --help'.")
                        << Qt::endl;
    return kExitUsage;
}
