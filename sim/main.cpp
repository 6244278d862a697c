/*
 * Prepares the process and the application's name and version, then hands the arguments to the
 * simulator program, whose result becomes the exit code.
 */
#include "ProcessSignals.h"
#include "SimulatorProgram.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    CProcessSignals::IgnoreFileSizeLimit();
    CProcessSignals::IgnoreBrokenPipe();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovik-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DELVA_VERSION));
    CSimulatorProgram program;
    return program.Run(QCoreApplication::arguments());
}
