/*
 * Words single upload lines, the point where an upload was stopped, and the refusal of a command
 * that holds a line end. ProgressLine() puts the line's outcome, chosen by OutcomeText(), behind
 * its number and its text. LineEndRefusal() is the shared sentence: it is used for a line that was
 * not sent, and by PlanRefusal() for a whole plan.
 */
#include "UploadLineText.h"

#include "PanelUpload.h"
#include "PortFailureText.h"
#include "TraceText.h"

namespace {

QString OutcomeText(const CUploadLineResult& result, const CLanguageState& language)
{
    using Outcome = CUploadLineResult::Outcome;
    // The line itself failed: that is the reason, not the write or the reply.
    if (result.m_portError.IsError() && !result.IsAcknowledged())
        return CPortFailureText::Reason(result.m_portError);
    // A port error gets here only with an acknowledged line, which is then still reported as
    // acknowledged; the port's failure is not told on it.
    switch (result.m_outcome) {
    case Outcome::Acknowledged:
        break;
    case Outcome::WriteFailed:
        return language.LoadText(CInterfaceText::LineWriteFailed);
    case Outcome::NoReply:
        return language.LoadText(CInterfaceText::LineNoReply);
    case Outcome::EchoDiffers:
        return language.LoadText(CInterfaceText::LineEchoDiffers).arg(CTraceText::Escaped(result.m_strReply));
    case Outcome::LineEndInCommand:
        return language.LoadText(CInterfaceText::LineNotSent).arg(CUploadLineText::LineEndRefusal(result.m_strKeyNo, language));
    }
    return language.LoadText(CInterfaceText::LineAcknowledged);
}

} // namespace

QString CUploadLineText::ProgressLine(const CUploadLineResult& result, const CLanguageState& language)
{
    // All four values go in at once, so a percent sign in the command or the reason is left as it
    // is. The total is the plan's full length, however far the upload got.
    return language.LoadText(CInterfaceText::UploadLineReport)
        .arg(QString::number(result.m_nLine), QString::number(CUploadPlan::kStepCount),
             CTraceText::Escaped(result.m_strLine), OutcomeText(result, language));
}

QString CUploadLineText::Stopped(int nLine, int nLines, bool bReplyNotAwaited, const CLanguageState& language)
{
    // Both texts take the same two numbers in the same order, so only the choice of text depends
    // on the flag.
    return language.LoadText(bReplyNotAwaited ? CInterfaceText::LineReplyNotAwaited : CInterfaceText::SiteStoppedBefore)
        .arg(QString::number(nLine), QString::number(nLines));
}

QString CUploadLineText::LineEndRefusal(const QByteArray& strKeyNo, const CLanguageState& language)
{
    return language.LoadText(CInterfaceText::KeyCommandHoldsLineEnd).arg(QString::fromLatin1(strKeyNo));
}

std::optional<QString> CUploadLineText::PlanRefusal(const CUploadPlan::Steps& steps, const CLanguageState& language)
{
    // The optional tells a split at step 0, a valid index, from no split at all. The index counts
    // from zero and goes straight into steps.
    const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps);
    if (!nSplit)
        return std::nullopt;
    return LineEndRefusal(steps[size_t(*nSplit)].m_strKeyNo, language);
}
