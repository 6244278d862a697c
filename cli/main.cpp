#include "CommandLine.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("delva-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DELVA_VERSION));
    CCommandLine commandLine;
    return commandLine.Run(QCoreApplication::arguments());
}
