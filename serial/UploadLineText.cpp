/*
 * Words the result of one upload line, and the place where an upload stopped, as plain text.
 */
#include "UploadLineText.h"

#include "KeyExchange.h"
#include "PanelUpload.h"
#include "PortFailureText.h"
#include "TraceText.h"
#include "UploadPlan.h"

namespace {

// An acknowledged line stays acknowledged even if its result also carries a port error. For any
// other outcome the port error comes first and hides the outcome's own wording.
QString OutcomeText(const CUploadLineResult& result)
{
    using Outcome = CUploadLineResult::Outcome;
    // The line itself failed: that is the reason, not the write or the reply.
    if (result.m_portError.IsError() && !result.IsAcknowledged())
        return CPortFailureText::Reason(result.m_portError);
    switch (result.m_outcome) {
    case Outcome::Acknowledged:
        break;
    case Outcome::WriteFailed:
        return QStringLiteral("write failed");
    case Outcome::NoReply:
        return QStringLiteral("no reply");
    case Outcome::EchoDiffers:
        return QStringLiteral("echo differs (reply %1)").arg(CTraceText::Escaped(result.m_strReply));
    case Outcome::LineEndInCommand:
        return QStringLiteral("not sent: ") + CKeyExchange::LineEndRefusal(result.m_strKeyNo);
    }
    return QStringLiteral("acknowledged");
}

} // namespace

QString CUploadLineText::ProgressLine(const CUploadLineResult& result)
{
    // All four texts go in through one arg() call, so a "%1" in the line or in the outcome is not
    // taken for a placeholder.
    return QStringLiteral("line %1/%2 %3 %4")
        .arg(QString::number(result.m_nLine), QString::number(CUploadPlan::kStepCount),
             CTraceText::Escaped(result.m_strLine), OutcomeText(result));
}

QString CUploadLineText::Stopped(int nLine, int nLines, bool bReplyNotAwaited)
{
    const QString strLine = QString::number(nLine) + QLatin1Char('/') + QString::number(nLines);
    if (bReplyNotAwaited)
        return QStringLiteral("line %1 was sent; its reply was not awaited").arg(strLine);
    return QStringLiteral("stopped before line %1").arg(strLine);
}
