#include "MessageSink.h"

#include <QTextStream>

namespace {

class CStandardErrorSink : public CMessageSink
{
public:
    void ShowMessage(const QString& strText) override
    {
        QTextStream(stderr) << strText << Qt::endl;
    }
};

CMessageSink* g_pInstalledSink = nullptr;
thread_local CMessageSink* t_pThreadSink = nullptr;

} // namespace

CMessageSink::~CMessageSink() = default;

CMessageSink& CMessageSink::Current()
{
    static CStandardErrorSink standardError;
    if (t_pThreadSink)
        return *t_pThreadSink;
    return g_pInstalledSink ? *g_pInstalledSink : standardError;
}

CMessageSink* CMessageSink::Install(CMessageSink* pSink)
{
    CMessageSink* pPrevious = g_pInstalledSink;
    g_pInstalledSink = pSink;
    return pPrevious;
}

void CMessageSink::InstallForThisThread(CMessageSink* pSink)
{
    t_pThreadSink = pSink;
}
