#include "PanelUpload.h"

#include "SerialPort.h"

#include <thread>

namespace {
std::chrono::milliseconds g_pause = CPanelUpload::kPauseBeforeLine;
}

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
        std::this_thread::sleep_for(g_pause);
        if (pStop && pStop->load())
            break;
        CUploadLineResult line;
        line.m_nLine = i + 1;
        line.m_strLine = step.m_strLine;
        line.m_strKeyNo = step.m_strKeyNo;
        line.m_outcome = UploadLine(port, step, line.m_strReply);
        // A stop that cut the wait for the reply short is no failure of the
        // line: the upload ends as if it had stopped before it.
        if (!line.IsAcknowledged() && pStop && pStop->load())
            break;
        result = line;
        if (fnProgress)
            fnProgress(result);
        if (!result.IsAcknowledged())
            break;
    }
    return result;
}

CUploadLineResult::Outcome CPanelUpload::UploadLine(CSerialPort& port, const CUploadPlan::Step& step,
                                                    QByteArray& strReply)
{
    if (!port.SendLine(step.m_strLine))
        return CUploadLineResult::Outcome::WriteFailed;
    if (port.Read(strReply) == 0)
        return CUploadLineResult::Outcome::NoReply;
    return step.IsAcknowledged(strReply) ? CUploadLineResult::Outcome::Acknowledged
                                         : CUploadLineResult::Outcome::EchoDiffers;
}

void CPanelUpload::SetPause(std::chrono::milliseconds pause)
{
    g_pause = pause;
}

std::chrono::milliseconds CPanelUpload::Pause()
{
    return g_pause;
}
