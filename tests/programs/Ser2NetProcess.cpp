/*
 * Starts ser2net on a free loopback port and publishes an address once the kernel shows that port
 * listening. The constructor picks the port, passes the whole configuration on the command line
 * and polls until the server is up or the time is over; the destructor ends the process. A failed
 * start shows as an empty address, not as an error.
 */
#include "Ser2NetProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 10s;
constexpr auto kListenPoll = 20ms;
const QString kListenState = QStringLiteral("0A");

// Port 0 lets the kernel choose; the probe closes on return, which frees the number for ser2net. 0
// means failure.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool Listening(quint16 nPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The table holds ports as four upper-case hex digits, so 8080 is looked for as ":1F90" at the
    // end of the local address.
    const QString strLocal = QStringLiteral(":%1").arg(nPort, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (fields.size() > 3 && fields.at(1).endsWith(strLocal) && fields.at(3) == kListenState)
            return true;
    }
    return false;
}

} // namespace

QString CSer2NetProcess::Program()
{
    QString strProgram = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (strProgram.isEmpty())
        strProgram = QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin")});
    return strProgram;
}

CSer2NetProcess::CSer2NetProcess(const QString& strDevice, bool bRfc2217, bool bKickOldUser)
{
    const quint16 nPort = FreePort();
    if (Program().isEmpty() || nPort == 0 || !m_dir.isValid())
        return;
    const QString strAccepter = (bRfc2217 ? QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1") : QStringLiteral("tcp,127.0.0.1,%1")).arg(nPort);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n keeps ser2net in the foreground, so the child that QProcess holds is the server itself.
    // The -Y pieces form one YAML text, whose leading spaces carry the nesting.
    m_process.start(Program(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"), m_dir.filePath(QStringLiteral("pid")),
                                QStringLiteral("-Y"), QStringLiteral("connection: &panel"),
                                QStringLiteral("-Y"), QStringLiteral("  accepter: ") + strAccepter,
                                QStringLiteral("-Y"), QStringLiteral("  connector: serialdev,%1,9600n81,local").arg(strDevice),
                                QStringLiteral("-Y"), QStringLiteral("  options:"),
                                QStringLiteral("-Y"), QStringLiteral("    kickolduser: ") + (bKickOldUser ? QStringLiteral("true") : QStringLiteral("false"))});
    const QDeadlineTimer deadline(kStartTimeout);
    // The result is not needed: after a failed start the state is NotRunning and the loop is
    // skipped.
    m_process.waitForStarted(static_cast<int>(std::chrono::milliseconds(kStartTimeout).count()));
    while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        if (Listening(nPort)) {
            m_strAddress = (bRfc2217 ? QStringLiteral("rfc2217://127.0.0.1:%1") : QStringLiteral("tcp://127.0.0.1:%1")).arg(nPort);
            return;
        }
        QThread::msleep(static_cast<unsigned long>(kListenPoll.count()));
    }
}

CSer2NetProcess::~CSer2NetProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}
