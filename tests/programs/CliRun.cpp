/*
 * Runs the program to its end, blocking the test meanwhile, and hands back exit code and outputs
 * together.
 */
#include "CliRun.h"

#include <QProcess>

#include <chrono>

using namespace std::chrono_literals;

namespace {
// A whole upload takes 25 pauses of 400 ms and its replies; this leaves room
// for a slow, instrumented build.
constexpr auto kRunLimit = 90s;
}

CCliRun CCliRun::Run(const QStringList& arguments, const QByteArray& input, const QString& strOutputFile,
                     const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!strOutputFile.isEmpty())
        process.setStandardOutputFile(strOutputFile);
    process.start(QStringLiteral(DELVA_CLI_PATH), arguments);
    process.write(input);
    // Closing the channel gives the program end of file; a command that reads its whole input
    // would otherwise wait until the limit.
    process.closeWriteChannel();
    CCliRun run;
    if (!process.waitForFinished(int(std::chrono::milliseconds(kRunLimit).count()))
        || process.exitStatus() != QProcess::NormalExit)
        return run;
    // Reached only after a normal exit, so any code other than -1 comes from the program. With an
    // output file named, m_strOut stays empty.
    run.m_nExitCode = process.exitCode();
    run.m_strOut = process.readAllStandardOutput();
    run.m_strErr = process.readAllStandardError();
    return run;
}

QStringList Args(std::initializer_list<const char*> arguments)
{
    QStringList list;
    for (const char* pszArgument : arguments)
        list << QString::fromUtf8(pszArgument);
    return list;
}
