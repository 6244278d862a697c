/*
 * Turns the command line into simulator options, runs the server with them until it is stopped and
 * reports the outcome as an exit status. Run sets the order: parse, watch for stop signals, open
 * the port, make the link, open the log, print the port name, serve, and take the link away. A
 * step that fails ends the run with a message and a status. The option table built in the
 * constructor serves the parser, the help text and the check for repeated options, so a new option
 * is added there and read in ParseOptions.
 */
#include "SimulatorProgram.h"

#include "ExitStatus.h"
#include "HelpText.h"
#include "PtyServer.h"
#include "StopSignals.h"
#include "TraceText.h"
#include "VisibleText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

const QString kInstant = QStringLiteral("instant");
const QString kSilent = QStringLiteral("silent");
const QString kKeyReplyForm = QStringLiteral("key-reply-form");
const QString kWrongEcho = QStringLiteral("wrong-echo");
const QString kBurstGap = QStringLiteral("burst-gap");
const QString kByteGap = QStringLiteral("byte-gap");
const QString kVersionText = QStringLiteral("version-text");
const QString kZeroByte = QStringLiteral("zero-byte");
const QString kMisnumberedKey = QStringLiteral("misnumbered-key");
const QString kStopAfter = QStringLiteral("stop-after");
const QString kLog = QStringLiteral("log");
const QString kLink = QStringLiteral("link");
const QString kTcp = QStringLiteral("tcp");
const QString kRfc2217 = QStringLiteral("rfc2217");
const QString kStandardError = QStringLiteral("-");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
constexpr int kLargestPort = 65535;

// "0" and "250" pass; "-1", "ms", an empty text and a number too large for int give nothing.
std::optional<int> NonNegative(const QString& strValue)
{
    bool bOk = false;
    const int nValue = strValue.toInt(&bOk);
    return bOk && nValue >= 0 ? std::optional<int>(nValue) : std::nullopt;
}

void PrintError(const QString& strText)
{
    QTextStream(stderr) << QStringLiteral("tovik-sim: ") << strText << Qt::endl;
}

} // namespace

CSimulatorProgram::CSimulatorProgram()
{
    AddOptions();
}

void CSimulatorProgram::AddOptions()
{
    // An entry with a value name, the third part, takes a value; one without is a plain switch.
    // Where an entry has two names the long one comes last, since ParseOptions uses the last name
    // for its lookup and message.
    m_options = {
        {kInstant, QStringLiteral("Answer at once instead of at the pace of a 9600-baud line.")},
        {kSilent, QStringLiteral("Read and log every line but never answer.")},
        {kKeyReplyForm, QStringLiteral("Answer a key query (/+25NN;) as a key line is answered, OK:NN and the "
                                       "command, instead of the bare command.")},
        {kWrongEcho, QStringLiteral("Alter every echo and fixed reply, so no send is acknowledged.")},
        {kBurstGap, QStringLiteral("Send each reply in two bursts <ms> apart."), QStringLiteral("ms")},
        {kByteGap, QStringLiteral("Send each reply a byte at a time, <ms> apart."), QStringLiteral("ms")},
        {kVersionText, QStringLiteral("Answer the version question with <text> (UTF-8, control characters too)."),
         QStringLiteral("text")},
        {kZeroByte, QStringLiteral("Put a zero byte in the middle of every reply.")},
        {kMisnumberedKey, QStringLiteral("With --key-reply-form, answer the query of key <n> with the next key's "
                                         "number (OK:06 for key 05)."),
         QStringLiteral("n")},
        {kStopAfter, QStringLiteral("Answer <n> lines, then fall silent."), QStringLiteral("n")},
        {kLog, QStringLiteral("Log every line received and every reply, time-stamped, to <file> (- for standard error)."),
         QStringLiteral("file")},
        {kLink, QStringLiteral("Also make <path> a symbolic link to the device; removed on exit."),
         QStringLiteral("path")},
        {kTcp, QStringLiteral("Serve the panel on TCP <port> instead, raw as a device server does (0: a free port)."),
         QStringLiteral("port")},
        {kRfc2217, QStringLiteral("Serve the panel on TCP <port> instead, as an RFC 2217 device server (0: a free port)."),
         QStringLiteral("port")},
        {{QStringLiteral("h"), kHelp}, QStringLiteral("Show this help.")},
        {{QStringLiteral("v"), kVersion}, QStringLiteral("Show the version.")},
    };
    m_parser.addOptions(m_options);
}

// The option list comes from the same table the parser uses, but the exit statuses are written out
// by hand and have to be kept in step with Run.
QString CSimulatorProgram::HelpText() const
{
    return QStringLiteral(
               "Usage: tovik-sim [options]\n\n"
               "Simulates a TOVIK key panel at the far end of a pseudo-terminal. Prints the\n"
               "device (or with --tcp or --rfc2217 the address) to use as the program's serial\n"
               "port as its first line, then answers every command line until it gets SIGINT,\n"
               "SIGTERM or SIGHUP, or the reader of its output goes away, and then exits 5.\n"
               "On the network it listens on every address, IPv4 and IPv6.\n\n"
               "Options:\n")
        + CHelpText::Options(m_options, QStringLiteral("  "))
        + QStringLiteral("\nExit status:\n"
                         "  0  the help or the version was shown\n"
                         "  1  the stop signals could not be watched\n"
                         "  2  the command line was wrong; nothing was started\n"
                         "  3  the pseudo-terminal or the network port could not be opened, or failed\n"
                         "  4  the log file or the link could not be written\n"
                         "  5  stopped by SIGINT, SIGTERM or SIGHUP, or by a closed output pipe, after\n"
                         "     serving, as asked\n");
}

int CSimulatorProgram::Run(const QStringList& arguments)
{
    QString strError;
    const std::optional<CSimulatorOptions> options = ParseOptions(arguments, strError);
    // Help and version come before the parse result, so "--help --tcp abc" shows the help rather
    // than an error about the port.
    if (m_parser.isSet(kHelp) || m_parser.isSet(kVersion)) {
        QTextStream out(stdout);
        if (m_parser.isSet(kHelp))
            out << HelpText();
        else
            out << QCoreApplication::applicationName() << QLatin1Char(' ') << QCoreApplication::applicationVersion()
                << QLatin1Char('\n');
        // Buffered text can fail as late as the flush, so the status is read only after it.
        out.flush();
        return out.status() == QTextStream::Ok ? kExitAnswered : kExitFileFailed;
    }
    if (!options) {
        PrintError(CVisibleText::OneLine(strError) + QStringLiteral("\nTry 'tovik-sim --help'."));
        return kExitUsage;
    }
    CPtyServer server(*options);
    CStopSignals stopSignals;
    // The link is checked before the log is opened, which empties its file:
    // a refused start leaves both paths as they were.
    if (!stopSignals.IsValid()) {
        PrintError(QStringLiteral("cannot watch for stop signals"));
        return kExitNotAnswered;
    }
    if (!server.Open(strError)) {
        PrintError(strError);
        return kExitPortNotOpened;
    }
    if (!CreateLink(server.SlavePath(), strError)) {
        PrintError(strError);
        return kExitFileFailed;
    }
    if (!OpenLog(strError)) {
        // The link is already there at this point and would otherwise outlive the run.
        RemoveLink(server.SlavePath());
        PrintError(strError);
        return kExitFileFailed;
    }
    server.SetLineObserver([this](const QByteArray& strLine, const std::optional<QByteArray>& strReply,
                                  CPtyServer::Clock::time_point) { LogLine(strLine, strReply); });
    // Whoever started the program may be waiting for this line on a pipe, where stdout is
    // buffered, hence the flush. It comes after the link and the log are ready, so a reader can
    // use the port as soon as it appears.
    std::fputs(qPrintable(server.PortName() + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    const bool bServed = server.Serve(stopSignals.Descriptor());
    RemoveLink(server.SlavePath());
    if (!bServed) {
        PrintError(QStringLiteral("the pseudo-terminal failed"));
        return kExitPortNotOpened;
    }
    // It serves until it is stopped: exit as every program here does when
    // stopped.
    return kExitStopped;
}

std::optional<CSimulatorOptions> CSimulatorProgram::ParseOptions(const QStringList& arguments, QString& strError)
{
    // parse reports an error here, while QCommandLineParser's process would end the program
    // itself.
    if (!m_parser.parse(arguments)) {
        strError = m_parser.errorText();
        return std::nullopt;
    }
    for (const QCommandLineOption& option : std::as_const(m_options)) {
        // value() gives the last of several values, so "--tcp 4000 --tcp 5000" would drop the
        // first without a word. Switches may be repeated, as they carry nothing to lose.
        if (!option.valueName().isEmpty() && m_parser.values(option.names().constLast()).size() > 1) {
            strError = QStringLiteral("--%1 is given more than once; give it once").arg(option.names().constLast());
            return std::nullopt;
        }
    }
    if (!m_parser.positionalArguments().isEmpty()) {
        strError = QStringLiteral("unexpected argument '%1'").arg(m_parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    CSimulatorOptions options;
    options.m_bWireEmulation = !m_parser.isSet(kInstant);
    options.m_bSilent = m_parser.isSet(kSilent);
    options.m_bKeyReplyForm = m_parser.isSet(kKeyReplyForm);
    options.m_bWrongEcho = m_parser.isSet(kWrongEcho);
    options.m_bZeroByte = m_parser.isSet(kZeroByte);
    // Without the test, the empty value of an absent option would replace the default version
    // text.
    if (m_parser.isSet(kVersionText))
        options.m_strVersion = m_parser.value(kVersionText).toUtf8();
    for (const QString& strGap : {kBurstGap, kByteGap}) {
        if (!m_parser.isSet(strGap))
            continue;
        // 0 is taken and differs from leaving the option out: the reply is still cut up, only with
        // no pause added.
        const std::optional<int> nGap = NonNegative(m_parser.value(strGap));
        if (!nGap) {
            strError = QStringLiteral("--%1 takes a number of milliseconds").arg(strGap);
            return std::nullopt;
        }
        (strGap == kBurstGap ? options.m_burstGap : options.m_byteGap) = std::chrono::milliseconds(*nGap);
    }
    if (m_parser.isSet(kMisnumberedKey)) {
        // An empty result means "not set" to the panel, so a value that can't be read has to be
        // refused here and not passed on. Numbers outside 1 to 23 are taken but match no query.
        options.m_nMisnumberedKey = NonNegative(m_parser.value(kMisnumberedKey));
        if (!options.m_nMisnumberedKey) {
            strError = QStringLiteral("--misnumbered-key takes a key number");
            return std::nullopt;
        }
    }
    if (m_parser.isSet(kStopAfter)) {
        // 0 is a valid count and keeps the panel silent from the first line.
        options.m_nStopAfter = NonNegative(m_parser.value(kStopAfter));
        if (!options.m_nStopAfter) {
            strError = QStringLiteral("--stop-after takes a number of lines");
            return std::nullopt;
        }
    }
    // Both options fill the one m_nNetworkPort, so the second in the loop below would win over the
    // first.
    if (m_parser.isSet(kTcp) && m_parser.isSet(kRfc2217)) {
        strError = QStringLiteral("--tcp and --rfc2217 exclude each other");
        return std::nullopt;
    }
    for (const QString& strOption : {kTcp, kRfc2217}) {
        if (!m_parser.isSet(strOption))
            continue;
        const std::optional<int> nPort = NonNegative(m_parser.value(strOption));
        // The range is checked before the cast: 65536 would wrap to 0, which asks for any free
        // port.
        if (!nPort || *nPort > kLargestPort) {
            strError = QStringLiteral("--%1 takes a port number from 0 to %2").arg(strOption).arg(kLargestPort);
            return std::nullopt;
        }
        options.m_nNetworkPort = static_cast<quint16>(*nPort);
        options.m_bRfc2217 = strOption == kRfc2217;
    }
    // An option that wasn't given yields an empty path, which OpenLog and CreateLink take as
    // nothing to do.
    m_strLogPath = m_parser.value(kLog);
    m_strLinkPath = m_parser.value(kLink);
    return options;
}

bool CSimulatorProgram::OpenLog(QString& strError)
{
    if (m_strLogPath.isEmpty())
        return true;
    bool bOpened = false;
    if (m_strLogPath == kStandardError) {
        // A QFile opened on an existing stream leaves that stream open when it closes, so
        // PrintError can still use stderr.
        bOpened = m_log.open(stderr, QIODevice::WriteOnly);
    } else {
        m_log.setFileName(m_strLogPath);
        bOpened = m_log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!bOpened)
        strError = m_strLogPath + QStringLiteral(": ") + m_log.errorString();
    return bOpened;
}

// A link left behind by an earlier run is replaced; anything else at the
// path is not ours to remove.
bool CSimulatorProgram::CreateLink(const QString& strSlave, QString& strError)
{
    if (m_strLinkPath.isEmpty())
        return true;
    const QFileInfo existing(m_strLinkPath);
    // The link test comes first because exists() follows links: one left pointing at a vanished
    // device counts as not existing, and QFile::link would then fail on it, as it doesn't
    // overwrite.
    if (existing.isSymLink()) {
        QFile::remove(m_strLinkPath);
    } else if (existing.exists()) {
        strError = m_strLinkPath + QStringLiteral(" exists and is no symbolic link");
        return false;
    }
    if (!QFile::link(strSlave, m_strLinkPath)) {
        strError = QStringLiteral("cannot create the link ") + m_strLinkPath;
        return false;
    }
    return true;
}

void CSimulatorProgram::RemoveLink(const QString& strSlave)
{
    // The target is compared because another run may have pointed the same path at its own device
    // since; that link has to stay.
    if (!m_strLinkPath.isEmpty() && QFileInfo(m_strLinkPath).symLinkTarget() == strSlave)
        QFile::remove(m_strLinkPath);
}

void CSimulatorProgram::LogLine(const QByteArray& strLine, const std::optional<QByteArray>& strReply)
{
    if (!m_log.isOpen())
        return;
    // One stamp for both entries shows which reply belongs to which line. It is taken here, not
    // from the arrival time the observer is given.
    const QString strStamp = CTraceText::TimeStamp();
    QString strEntry = strStamp + QStringLiteral(" line  ") + CTraceText::Escaped(strLine) + QLatin1Char('\n');
    strEntry += strStamp + QStringLiteral(" reply ")
        + (strReply ? CTraceText::Escaped(*strReply) : QStringLiteral("(none)")) + QLatin1Char('\n');
    m_log.write(strEntry.toUtf8());
    // Flushed after each exchange, so the log can be followed while the server runs and keeps its
    // last entries if the program is killed.
    m_log.flush();
}
