/*
 * Routes messages through one replaceable pointer; while it is null, a sink that writes to
 * standard error takes them.
 */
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

} // namespace

CMessageSink::~CMessageSink() = default;

CMessageSink& CMessageSink::Current()
{
    static CStandardErrorSink standardError;
    return g_pInstalledSink ? *g_pInstalledSink : standardError;
}

CMessageSink* CMessageSink::Install(CMessageSink* pSink)
{
    CMessageSink* pPrevious = g_pInstalledSink;
    // The pointer owns nothing: pSink must live until another sink or nullptr is installed.
    g_pInstalledSink = pSink;
    return pPrevious;
}
