/*
 * Runs the simulator with a log in a temporary folder, which is declared first and so outlives the
 * process.
 */
#include "LoggingSimulator.h"

#include <QFile>

CLoggingSimulator::CLoggingSimulator(QStringList options)
    : m_strLog(m_dir.filePath(QStringLiteral("panel.log")))
    , m_simulator(QStringLiteral(TOVIK_SIM_PATH),
                  options << QStringLiteral("--instant") << QStringLiteral("--log") << m_strLog)
{
}

QByteArray CLoggingSimulator::Log() const
{
    QFile log(m_strLog);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QList<QByteArray> CLoggingSimulator::ReceivedLines() const
{
    static const QByteArray kLineMark(" line  ");
    QList<QByteArray> lines;
    for (const QByteArray& entry : Log().split('\n')) {
        // The text after the mark is kept: in "12 line  UP" the mark is at 2 and 7 long, so "UP"
        // starts at 9.
        const qsizetype nMark = entry.indexOf(kLineMark);
        if (nMark >= 0)
            lines << entry.mid(nMark + kLineMark.size());
    }
    return lines;
}
