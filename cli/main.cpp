#include "CliArguments.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "OpenFiles.h"
#include "ProcessSignals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// Qt's platform start looks for a runtime folder that the offscreen platform
// never uses, and complains on standard error where the session has none
// (cron, a service): noise in a command's output, so it is let pass silently.
QtMessageHandler g_previousHandler = nullptr;

void QuietRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (strMessage.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, strMessage);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, strMessage)));
}

// Only a command that paints pays for a QGuiApplication; it shows nothing,
// so it needs no display either, unless the caller names a platform.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!CCommandLine().NeedsGuiApplication(arguments))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(QuietRuntimeFolderWarning);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    return app;
}

} // namespace

int main(int argc, char* argv[])
{
    CProcessSignals::IgnoreFileSizeLimit();
    CProcessSignals::IgnoreBrokenPipe();
    // A site of hundreds of panels holds a descriptor or more each.
    COpenFiles::RaiseLimit();
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("delva-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DELVA_VERSION));
    if (const std::optional<QByteArray> strArgument = CCliArguments::FirstUnrepresentable(argc, argv)) {
        QTextStream(stderr) << QStringLiteral("delva-cli: ") << CCliArguments::UnrepresentableMessage(*strArgument)
                            << Qt::endl;
        return kExitUsage;
    }
    CCommandLine commandLine;
    return commandLine.Run(QCoreApplication::arguments());
}
