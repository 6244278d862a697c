#pragma once

#include <QString>

// Where the messages of the program's own thread go: the window shows each
// one in a message box with an OK button, the command-line tool prints it,
// and tests record it. The call returns once the user has acknowledged the
// message. Never called from a worker: what an exchange has to tell comes
// back in its result.
class CMessageSink
{
public:
    virtual ~CMessageSink();

    virtual void ShowMessage(const QString& strText) = 0;

    // Until a program installs its own, messages go to standard error.
    static CMessageSink& Current();
    // Installs pSink as the current sink; nullptr restores the default.
    // Returns the sink that was installed before.
    static CMessageSink* Install(CMessageSink* pSink);
};
