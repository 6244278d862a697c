#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// A pseudo-terminal that plays the far end of a serial line: the code under
// test opens SlavePath() as its port, the test reads and writes the master.
class CPtyPair
{
public:
    CPtyPair();
    ~CPtyPair();

    CPtyPair(const CPtyPair&) = delete;
    CPtyPair& operator=(const CPtyPair&) = delete;

    bool IsValid() const { return m_nMaster >= 0; }
    QString SlavePath() const { return m_strSlave; }

    void Write(const QByteArray& bytes);
    // Everything that arrives until the line has been quiet for quiet, or
    // until total has passed.
    QByteArray ReadAvailable(std::chrono::milliseconds quiet, std::chrono::milliseconds total);
    // Closes the master: the device "goes away" under whoever holds the slave.
    void CloseMaster();

private:
    int m_nMaster = -1;
    int m_nSlaveKeeper = -1;
    QString m_strSlave;
};
