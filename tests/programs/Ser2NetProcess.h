#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// ser2net, an independent device server, in front of a serial device for the
// length of a test: raw TCP or Telnet with RFC 2217 on a free loopback port.
class CSer2NetProcess
{
public:
    // With bKickOldUser a new client takes the port from the one before;
    // without, ser2net turns it away ("Port already in use").
    CSer2NetProcess(const QString& strDevice, bool bRfc2217, bool bKickOldUser = true);
    ~CSer2NetProcess();

    CSer2NetProcess(const CSer2NetProcess&) = delete;
    CSer2NetProcess& operator=(const CSer2NetProcess&) = delete;

    static QString Program();
    // tcp://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT; empty when it did
    // not come up.
    QString Address() const { return m_strAddress; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_strAddress;
};
