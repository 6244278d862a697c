#pragma once

#include "PtyServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <thread>

// A simulated panel served from a thread of the calling process, for tests
// and the benchmark. It stops when it goes away.
class CBackgroundSimulator
{
public:
    struct CReceivedLine
    {
        QByteArray m_strLine;
        CPtyServer::Clock::time_point m_arrival;
    };

    explicit CBackgroundSimulator(const CSimulatorOptions& options = {});
    ~CBackgroundSimulator();

    CBackgroundSimulator(const CBackgroundSimulator&) = delete;
    CBackgroundSimulator& operator=(const CBackgroundSimulator&) = delete;

    bool IsRunning() const { return m_thread.joinable(); }
    QString SlavePath() const { return m_server.SlavePath(); }

    QList<CReceivedLine> ReceivedLines() const;
    QList<QByteArray> ReceivedLineTexts() const;

private:
    void Record(const QByteArray& strLine, CPtyServer::Clock::time_point arrival);

    CPtyServer m_server;
    int m_stopPipe[2] = {-1, -1};
    mutable std::mutex m_mutex;
    QList<CReceivedLine> m_lines;
    std::thread m_thread;
};
