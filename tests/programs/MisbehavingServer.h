#pragma once

#include <QProcess>
#include <QString>

// A device server written to misbehave (misbehaving_server.py), serving one
// client on a free loopback port for the length of a test.
class CMisbehavingServer
{
public:
    explicit CMisbehavingServer(const QString& strMode, const QStringList& arguments = {});
    ~CMisbehavingServer();

    CMisbehavingServer(const CMisbehavingServer&) = delete;
    CMisbehavingServer& operator=(const CMisbehavingServer&) = delete;

    static QString Python();
    static QString Script();
    // SCHEME://127.0.0.1:PORT; empty when the server did not come up.
    QString Address(const QString& strScheme) const;

private:
    QProcess m_process;
    quint16 m_nPort = 0;
};
