/*
 * Starts a Python script as a child process and learns its port from the first line it prints. The
 * constructor blocks until that line has come or a wait fails, so Address can be used right after
 * it.
 */
#include "MisbehavingServer.h"

#include <QStandardPaths>

#include <chrono>

using namespace std::chrono_literals;

namespace {
constexpr auto kStartTimeout = 10s;
}

// The system's own python3 (scripts/setup installs it) starts fastest; a
// version manager's shim in PATH costs a second a start.
QString CMisbehavingServer::Python()
{
    const QString strSystem = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return strSystem.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : strSystem;
}

QString CMisbehavingServer::Script()
{
    return QStringLiteral(DELVA_TEST_PROGRAMS "/misbehaving_server.py");
}

CMisbehavingServer::CMisbehavingServer(const QString& strMode, const QStringList& arguments)
{
    if (Python().isEmpty())
        return;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(Python(), QStringList{Script(), strMode} + arguments);
    const int nWaitMs = static_cast<int>(std::chrono::milliseconds(kStartTimeout).count());
    if (!m_process.waitForStarted(nWaitMs))
        return;
    // One read may bring only part of a line, so waiting goes on until a newline arrives; the
    // limit applies to each wait anew.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(nWaitMs)) {
    }
    // A missing or non-numeric line converts to 0, for which Address returns an empty string.
    m_nPort = static_cast<quint16>(m_process.readLine().trimmed().toUInt());
}

CMisbehavingServer::~CMisbehavingServer()
{
    m_process.kill();
    m_process.waitForFinished();
}

QString CMisbehavingServer::Address(const QString& strScheme) const
{
    return m_nPort == 0 ? QString() : QStringLiteral("%1://127.0.0.1:%2").arg(strScheme, QString::number(m_nPort));
}
