#pragma once

#include <QString>

// Where the core's messages to the user go: the window shows each one in a
// message box with an OK button, the command-line tool prints it, and tests
// record it. The call returns once the user has acknowledged the message.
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
    // Installs pSink for the calling thread only, ahead of the one Install
    // set: a worker thread that talks to the panel collects its messages so
    // that the window's thread shows them. nullptr removes it.
    static void InstallForThisThread(CMessageSink* pSink);
};
