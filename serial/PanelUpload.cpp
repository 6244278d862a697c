/*
 * Sends the steps of an upload plan over a serial port one at a time and stops at the first that
 * is not acknowledged. OpenAndUpload wraps this in opening and closing the port, and the overloads
 * that take key records build the plan and pass it on. UploadLine does one exchange, and its
 * outcome, with the reply, becomes the result handed to the progress function and finally to the
 * caller.
 */
#include "PanelUpload.h"

#include "SerialPort.h"

namespace {

// One value for the whole process, read anew before each line, so SetPause also reaches an upload
// that is under way.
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
                                              const ProgressFunction& fnProgress)
{
    return UploadAllKeys(port, CUploadPlan::Build(keys), fnProgress);
}

CUploadLineResult CPanelUpload::UploadAllKeys(CSerialPort& port, const CUploadPlan::Steps& steps,
                                              const ProgressFunction& fnProgress)
{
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
        if (!port.Pause(g_pause))
            break;
        QByteArray strReply;
        const CUploadLineResult::Outcome outcome = UploadLine(port, step, strReply);
        // Held back by a stop, the line was never sent; a stop that cut the
        // wait for its reply short is no failure of the line. Either way the
        // result stays the last line acknowledged.
        if (port.Stopped())
            break;
        result.m_nLine = i + 1;
        result.m_strLine = step.m_strLine;
        result.m_strKeyNo = step.m_strKeyNo;
        result.m_strReply = strReply;
        result.m_outcome = outcome;
        if (outcome != CUploadLineResult::Outcome::Acknowledged)
            result.m_portError = port.LastError();
        // Called before the check below, so that the line that failed is reported too.
        if (fnProgress)
            fnProgress(result);
        if (!result.IsAcknowledged())
            break;
    }
    return result;
}

CUploadRun CPanelUpload::OpenAndUpload(CSerialPort& port, const QString& strPort,
                                       const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                       const ProgressFunction& fnProgress, const std::function<void()>& fnOpened)
{
    return OpenAndUpload(port, strPort, CUploadPlan::Build(keys), fnProgress, fnOpened);
}

CUploadRun CPanelUpload::OpenAndUpload(CSerialPort& port, const QString& strPort, const CUploadPlan::Steps& steps,
                                       const ProgressFunction& fnProgress, const std::function<void()>& fnOpened)
{
    CUploadRun run;
    run.m_bOpened = port.Open(strPort);
    if (!run.m_bOpened) {
        run.m_openError = port.LastError();
        return run;
    }
    if (fnOpened)
        fnOpened();
    run.m_last = UploadAllKeys(port, steps, fnProgress);
    port.Close();
    // Read after Close, so the port has to keep its stop state and notices when it closes.
    run.m_bStopped = port.Stopped();
    run.m_bReplyNotAwaited = port.StoppedWaiting();
    run.m_notices = port.Notices();
    return run;
}

void CPanelUpload::SetPause(std::chrono::milliseconds pause)
{
    g_pause = pause;
}

std::chrono::milliseconds CPanelUpload::Pause()
{
    return g_pause;
}
