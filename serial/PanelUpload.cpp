#include "PanelUpload.h"

#include "PanelProtocol.h"
#include "SerialPort.h"

#include <thread>

namespace {
std::chrono::milliseconds g_pause = CPanelUpload::kPauseBeforeLine;
}

CUploadLineResult CPanelUpload::UploadAllKeys(CSerialPort& port,
                                              const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                              const ProgressFunction& fnProgress)
{
    const CUploadPlan::Steps steps = CUploadPlan::Build(keys);
    CUploadLineResult result;
    for (int i = 0; i < CUploadPlan::kStepCount; ++i) {
        const CUploadPlan::Step& step = steps[i];
        result.m_nLine = i + 1;
        result.m_strLine = step.m_strLine;
        result.m_strReply.clear();
        result.m_outcome = UploadKey(port, keys[step.m_nKeyIndex], g_pause, step.m_bSecond, result.m_strReply);
        if (fnProgress)
            fnProgress(result);
        if (!result.IsAcknowledged())
            break;
    }
    return result;
}

CUploadLineResult::Outcome CPanelUpload::UploadKey(CSerialPort& port, const CKeyRecord& key,
                                                   std::chrono::milliseconds pause, bool bSecond,
                                                   QByteArray& strReply)
{
    std::this_thread::sleep_for(pause);
    if (!port.SendKeyRecord(key, bSecond))
        return CUploadLineResult::Outcome::WriteFailed;
    if (port.Read(strReply) == 0)
        return CUploadLineResult::Outcome::NoReply;
    const QByteArray& strBody = CPanelProtocol::RecordBody(key, bSecond);
    return CPanelProtocol::IsAcknowledged(strReply, key.m_strKeyNo, strBody)
        ? CUploadLineResult::Outcome::Acknowledged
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
