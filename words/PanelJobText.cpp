/*
 * Puts the outcome of a panel's job into words, for a table row, a line of a running log or a
 * progress cell. Detail() picks the wording by the kind of job, and one helper per kind then goes
 * by the outcome's state. Event() and Progress() treat uploads apart, since only those are told
 * line by line. The texts come from the language state passed in, so the same outcome can be
 * worded again after a switch.
 */
#include "PanelJobText.h"

#include "CodePage.h"
#include "SiteCheck.h"
#include "SiteUpload.h"
#include "SiteVerify.h"
#include "UploadLineText.h"
#include "VerifyReport.h"

namespace {

using State = CPanelOutcome::State;

QString UploadDetail(const CPanelOutcome& outcome, const CLanguageState& language)
{
    const CSiteUpload::Payload payload = CSiteUpload::PayloadOf(outcome);
    switch (outcome.m_state) {
    case State::Waiting:
        return language.LoadText(CInterfaceText::SiteNotBegun);
    case State::Running:
        if (payload.m_last.m_nLine == 0)
            return language.LoadText(CInterfaceText::SitePortOpen);
        return language.LoadText(CInterfaceText::SiteLineAcknowledged)
            .arg(QString::number(payload.m_last.m_nLine), QString::number(CUploadPlan::kStepCount));
    case State::PortNotOpened:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::Done:
        return language.LoadText(CInterfaceText::UploadSuccess);
    case State::Differs:
    case State::Failed:
        // The last line's own result says what went wrong, so it is shown in place of a general
        // failure.
        return CUploadLineText::ProgressLine(payload.m_last, language);
    case State::Stopped:
        break;
    }
    return CUploadLineText::Stopped(payload.m_last.m_nLine + 1, CUploadPlan::kStepCount, payload.m_bReplyNotAwaited,
                                    language);
}

QString CheckDetail(const CPanelOutcome& outcome, const CLanguageState& language)
{
    switch (outcome.m_state) {
    case State::Waiting:
    case State::Running:
    case State::Stopped:
        // A check has no partial result to show, so these three states read the same.
        return language.LoadText(CInterfaceText::SiteNotAsked);
    case State::PortNotOpened:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::Differs:
    case State::Failed:
        return language.LoadText(CInterfaceText::InquireFailed);
    case State::Done:
        break;
    }
    // Only a finished check gets here. Without a payload of its type the row stays blank.
    const auto* pPayload = outcome.PayloadAs<CSiteCheck::Payload>();
    // One table row, so the reply's line ends become blanks.
    return pPayload ? CCodePage::ToUnicode(pPayload->m_strReply).simplified() : QString();
}

QString VerifyDetail(const CPanelOutcome& outcome, const CLanguageState& language)
{
    // May be null in any state, so each use below tests it.
    const auto* pPayload = outcome.PayloadAs<CSiteVerify::Payload>();
    switch (outcome.m_state) {
    case State::Waiting:
        return language.LoadText(CInterfaceText::SiteNotAsked);
    case State::PortNotOpened:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::Running: {
        // While it runs: how far it got, and the first difference so far.
        QString strDetail =
            language.LoadText(CInterfaceText::VerifyProgress).arg(outcome.m_nDone).arg(CPanelVerify::kQueryCount);
        if (pPayload && pPayload->m_firstDifference)
            strDetail += QStringLiteral("; ") + CVerifyReport::Difference(*pPayload->m_firstDifference, language);
        return strDetail;
    }
    case State::Done:
    case State::Differs:
    case State::Failed:
    case State::Stopped:
        break;
    }
    // Without a payload an empty result is worded, so the row still gets a text.
    return CVerifyReport::SiteDetail(pPayload ? pPayload->m_result : CVerifyResult(), language);
}

} // namespace

QString CPanelJobText::Detail(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language)
{
    // There is no default, so a compiler can warn when a new kind is not handled here.
    switch (job.JobKind()) {
    case CPanelJob::Kind::Upload: return UploadDetail(outcome, language);
    case CPanelJob::Kind::Check: return CheckDetail(outcome, language);
    case CPanelJob::Kind::Verify: break;
    }
    return VerifyDetail(outcome, language);
}

QString CPanelJobText::Event(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language)
{
    // Checks and verifications have no lines to report, so their event is the same text as their
    // row.
    if (job.JobKind() != CPanelJob::Kind::Upload)
        return Detail(job, outcome, language);
    const CSiteUpload::Payload payload = CSiteUpload::PayloadOf(outcome);
    // The row only says that the line was acknowledged; an event gives the line's full wording.
    // Before the first line it falls through to the "port open" text.
    if (outcome.m_state == State::Running && payload.m_last.m_nLine > 0)
        return CUploadLineText::ProgressLine(payload.m_last, language);
    // The last line would otherwise go untold, as the state is no longer Running when it arrives;
    // its wording therefore comes before the success text.
    if (outcome.IsDone())
        return CUploadLineText::ProgressLine(payload.m_last, language) + QStringLiteral(" - ")
            + UploadDetail(outcome, language);
    return UploadDetail(outcome, language);
}

QString CPanelJobText::Progress(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language)
{
    // Empty for other kinds and for an upload still waiting. In the other states the figure is the
    // last line reported, so a stopped or failed upload keeps showing how far it got.
    if (job.JobKind() != CPanelJob::Kind::Upload || outcome.m_state == State::Waiting)
        return {};
    return language.LoadText(CInterfaceText::UploadLineOf)
        .arg(QString::number(CSiteUpload::PayloadOf(outcome).m_last.m_nLine), QString::number(CUploadPlan::kStepCount));
}
