#include "PanelUpload.h"

#include "SerialPort.h"

namespace {

std::chrono::milliseconds g_pause = CPanelUpload::kPauseBeforeLine;

// One line of the plan: written, its reply read and checked.
CUploadLineResult::Outcome UploadLine(CSerialPort& port, const CUploadPlan::Step& step, QByteArray& strReply)
{
    if (!port.SendLine(step.m_strLine))
        return CUploadLineResult::Outcome::WriteFailed;
    if (port.Read(strReply) == 0)
        return CUploadLineResult::Outcome::NoReply;
    return step.IsAcknowledged(strReply) ? CUploadLineResult::Outcome::Acknowledged
                                         : CUploadLineResult::Outcome::EchoDiffers;
}

} // namespace

CUploadLineResult CPanelUpload::UploadAllKeys(CSerialPort& port,
                                              const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                              const ProgressFunction& fnProgress, const std::atomic_bool* pStop)
{
    const CUploadPlan::Steps steps = CUploadPlan::Build(keys);
    CUploadLineResult result;
    if (const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps)) {
        result.m_nLine = *nSplit + 1;
        result.m_strLine = steps[*nSplit].m_strLine;
        result.m_strKeyNo = steps[*nSplit].m_strKeyNo;
        result.m_outcome = CUploadLineResult::Outcome::LineEndInCommand;
        return result;
    }
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        const CUploadPlan::Step& step = steps[i];
        if (!port.Pause(g_pause) || (pStop && pStop->load()))
            break;
        QByteArray strReply;
        const CUploadLineResult::Outcome outcome = UploadLine(port, step, strReply);
        // Held back by a stop, the line was never sent: the result stays the
        // last line that was.
        if (port.HeldBack())
            break;
        // A stop that cut the wait for the reply short is no failure of the
        // line: the upload ends as if it had stopped before it.
        if (outcome != CUploadLineResult::Outcome::Acknowledged && pStop && pStop->load())
            break;
        result.m_nLine = i + 1;
        result.m_strLine = step.m_strLine;
        result.m_strKeyNo = step.m_strKeyNo;
        result.m_strReply = strReply;
        result.m_outcome = outcome;
        if (fnProgress)
            fnProgress(result);
        if (!result.IsAcknowledged())
            break;
    }
    return result;
}

void CPanelUpload::SetPause(std::chrono::milliseconds pause)
{
    g_pause = pause;
}

std::chrono::milliseconds CPanelUpload::Pause()
{
    return g_pause;
}
