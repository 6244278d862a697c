// Writes delva-cli's shell completion (bash or fish) to standard output; run
// at build time, so the installed completion is made from the command table.
#include "CommandLine.h"
#include "CompletionScript.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    const QString strShell = QCoreApplication::arguments().value(1);
    const CCommandLine commandLine;
    QTextStream out(stdout);
    if (strShell == QLatin1String("bash"))
        out << CCompletionScript::Bash(commandLine);
    else if (strShell == QLatin1String("fish"))
        out << CCompletionScript::Fish(commandLine);
    else {
        QTextStream(stderr) << "usage: delva-cli-completion bash|fish" << Qt::endl;
        return 2;
    }
    out.flush();
    return out.status() == QTextStream::Ok ? 0 : 4;
}
