#include "CliArguments.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ProcessSignals.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    CProcessSignals::IgnoreFileSizeLimit();
    CProcessSignals::IgnoreBrokenPipe();
    QCoreApplication app(argc, argv);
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
