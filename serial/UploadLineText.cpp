#include "UploadLineText.h"

#include "KeyExchange.h"
#include "PanelUpload.h"
#include "TraceText.h"
#include "UploadPlan.h"

namespace {

QString OutcomeText(const CUploadLineResult& result)
{
    using Outcome = CUploadLineResult::Outcome;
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
    return QStringLiteral("line %1/%2 %3 %4")
        .arg(QString::number(result.m_nLine), QString::number(CUploadPlan::kStepCount),
             CTraceText::Escaped(result.m_strLine), OutcomeText(result));
}
