#include "SimulatorProgram.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovik-sim"));
    CSimulatorProgram program;
    return program.Run(QCoreApplication::arguments());
}
