#pragma once

#include <QString>

// Suspends output on a terminal for its lifetime, so that no line written to
// it gets out and every write times out.
class CStoppedOutput
{
public:
    explicit CStoppedOutput(const QString& strDevice);
    ~CStoppedOutput();

    CStoppedOutput(const CStoppedOutput&) = delete;
    CStoppedOutput& operator=(const CStoppedOutput&) = delete;

private:
    int m_fd;
};
