#pragma once

#include <functional>
#include <thread>

// Turns the first Ctrl-C (SIGINT) or SIGTERM into a call of fnStop on a
// thread of its own, so that work in progress can end in order and still
// report. A second one ends the program at once, as usual. One at a time.
class CInterruptWatch
{
public:
    explicit CInterruptWatch(std::function<void()> fnStop);
    ~CInterruptWatch();

    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

private:
    void Watch();

    std::function<void()> m_fnStop;
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
};
