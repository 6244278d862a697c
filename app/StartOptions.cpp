#include "StartOptions.h"

#include "ExitStatus.h"
#include "HelpText.h"
#include "VisibleText.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kDescription = QStringLiteral(
    "Sets up and drives the TOVIK key panel: edit what each of its 23 keys sends,\n"
    "send a key's command and check the panel's echo (Send), ask what the panel\n"
    "holds for a key (Inquire, which delva-cli calls query), keep projects in .tvk\n"
    "files and upload a whole project to the panel.\n"
    "\n"
    "The panel is reached through COM1 to COM5 (Function > Com). COMn is the device\n"
    "or address named by the environment variable DELVA_COMn, or else the one set\n"
    "with Function > Com > Other..., or else the n-th serial device of the system,\n"
    "USB adapters first. 'delva-cli ports' shows what each COMn is.");

const QString kExitStatus = QStringLiteral(
    "Exit status:\n"
    "  0  the window was closed, or the help or version was shown\n"
    "  1  there is no display to open the window on (neither DISPLAY nor\n"
    "     WAYLAND_DISPLAY is set)\n"
    "  2  the command line was wrong; no window was opened\n"
    "  4  the help or version could not be written\n");

// The options QGuiApplication and QApplication take for themselves (with one
// dash or two); they are theirs to judge once the application exists.
bool IsQtOption(const QString& strName)
{
    static const QStringList qtOptions{
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),       QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"),  QStringLiteral("icon"),               QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),        QStringLiteral("reverse"),            QStringLiteral("session"),
        QStringLiteral("display"),      QStringLiteral("name"),               QStringLiteral("style"),
        QStringLiteral("stylesheet"),   QStringLiteral("widgetcount"),        QStringLiteral("qmljsdebugger"),
        QStringLiteral("testability"),  QStringLiteral("nograb"),             QStringLiteral("dograb"),
        QStringLiteral("visual"),       QStringLiteral("ncols"),              QStringLiteral("cmap"),
        QStringLiteral("sync"),         QStringLiteral("qwindowscreen"),      QStringLiteral("screen"),
    };
    return qtOptions.contains(strName);
}

// "delva: Unknown option 'x'." and where to look, as the other programs say it.
[[noreturn]] void RefuseCommandLine(const QString& strError)
{
    QTextStream(stderr) << QStringLiteral("delva: ") << CVisibleText::OneLine(strError)
                        << QStringLiteral("\nTry 'delva --help'.") << Qt::endl;
    std::exit(kExitUsage);
}

// The option as typed: "--bogus" or "-x", as Qt names it without dashes.
QString Typed(const QString& strName, const QStringList& arguments)
{
    const QString strLong = QStringLiteral("--") + strName;
    const bool bLong = std::any_of(arguments.cbegin(), arguments.cend(), [&strLong](const QString& strArgument) {
        return strArgument == strLong || strArgument.startsWith(strLong + QLatin1Char('='));
    });
    return bLong ? strLong : QStringLiteral("-") + strName;
}

// Without a display Qt would abort the window's start with a message about
// reinstalling; a platform named on the command line or in the environment
// (offscreen, a test's) is Qt's to judge.
bool HasDisplay(const QStringList& arguments)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    return std::any_of(arguments.cbegin(), arguments.cend(), [](const QString& strArgument) {
        return strArgument == QLatin1String("-platform") || strArgument == QLatin1String("--platform")
            || strArgument.startsWith(QLatin1String("-platform=")) || strArgument.startsWith(QLatin1String("--platform="));
    });
}

} // namespace

CStartOptions::CStartOptions()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and end."))
    , m_version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and end."))
{
    m_parser.setApplicationDescription(kDescription);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addPositionalArgument(QStringLiteral("file"),
                                   QStringLiteral("A .tvk project file to open, or a .site file to open in a site window."),
                                   QStringLiteral("[file]"));
}

void CStartOptions::NameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("delva"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DELVA_VERSION));
}

std::optional<int> CStartOptions::AnswerAtOnce(int& argc, char** argv)
{
    QStringList arguments;
    for (int nArgument = 0; nArgument < argc; ++nArgument)
        arguments << QString::fromLocal8Bit(argv[nArgument]);
    CStartOptions options;
    // Qt's own options are single-dash words (-platform, -reverse); read as
    // words they cannot pass for -h or -v.
    options.m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option that is neither ours nor Qt's is refused here, before the
    // window's application wants a display.
    if (!options.m_parser.parse(arguments)) {
        const QStringList unknown = options.m_parser.unknownOptionNames();
        const auto ours = std::find_if_not(unknown.cbegin(), unknown.cend(), IsQtOption);
        if (ours != unknown.cend())
            RefuseCommandLine(QStringLiteral("Unknown option '%1'.").arg(Typed(*ours, arguments)));
    }
    const bool bHelp = options.m_parser.isSet(options.m_help);
    if (!bHelp && !options.m_parser.isSet(options.m_version)) {
        if (HasDisplay(arguments))
            return std::nullopt;
        QTextStream(stderr) << QStringLiteral("delva: no display to open the window on: neither DISPLAY nor "
                                              "WAYLAND_DISPLAY is set (delva-cli needs none)")
                            << Qt::endl;
        // The window could not be shown: the same status as a panel that
        // could not be reached, never mistaken for a wrong command line.
        return kExitNotAnswered;
    }
    // Names the program in the usage line; no display is needed for that.
    const QCoreApplication application(argc, argv);
    NameProgram();
    QTextStream out(stdout);
    if (bHelp)
        out << options.HelpText();
    else
        out << QCoreApplication::applicationName() << QLatin1Char(' ') << QCoreApplication::applicationVersion()
            << QLatin1Char('\n');
    out.flush();
    return out.status() == QTextStream::Ok ? kExitAnswered : kExitFileFailed;
}

QString CStartOptions::HelpText() const
{
    return QStringLiteral("Usage: delva [options] [file]\n\n") + kDescription + QStringLiteral("\n\nOptions:\n")
        + CHelpText::Options({m_help, m_version}, QStringLiteral("  ")) + QStringLiteral("\nArguments:\n")
        + CHelpText::Entry(QStringLiteral("  file"),
                           QStringLiteral("A .tvk project file to open, or a .site file to open in a site window."))
        + QLatin1Char('\n') + kExitStatus;
}

QString CStartOptions::Project(const QStringList& arguments)
{
    if (!m_parser.parse(arguments))
        RefuseCommandLine(m_parser.errorText());
    return m_parser.positionalArguments().value(0);
}

bool CStartOptions::IsSite(const QString& strPath)
{
    return strPath.endsWith(QStringLiteral(".site"), Qt::CaseInsensitive);
}
