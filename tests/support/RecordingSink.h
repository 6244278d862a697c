#pragma once

#include "MessageSink.h"

#include <QStringList>

// Installs itself as the message sink for its lifetime and keeps every
// message, so a test answers message boxes without a person.
class CRecordingSink : public CMessageSink
{
public:
    CRecordingSink() : m_pPrevious(CMessageSink::Install(this)) {}
    ~CRecordingSink() override { CMessageSink::Install(m_pPrevious); }

    void ShowMessage(const QString& strText) override { m_messages << strText; }

    QStringList m_messages;

private:
    CMessageSink* m_pPrevious;
};
