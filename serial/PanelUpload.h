#pragma once

#include "KeyRecord.h"
#include "PanelKeys.h"
#include "PortError.h"
#include "PortNotice.h"
#include "UploadPlan.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>

class CSerialPort;

// What became of one line of an upload.
struct CUploadLineResult
{
    // LineEndInCommand: the line was refused before anything was sent,
    // because a ";" in its command would have split it.
    enum class Outcome { Acknowledged, WriteFailed, NoReply, EchoDiffers, LineEndInCommand };

    // 1-based position of the line in the upload.
    int m_nLine = 0;
    QByteArray m_strLine;
    // The record's key number.
    QByteArray m_strKeyNo;
    Outcome m_outcome = Outcome::Acknowledged;
    QByteArray m_strReply;
    // WriteFailed or NoReply because the line itself failed (a device server
    // that closed the connection): why.
    CPortError m_portError;

    bool IsAcknowledged() const { return m_outcome == Outcome::Acknowledged; }
};

// What became of an upload from the port's opening to its closing.
struct CUploadRun
{
    bool m_bOpened = false;
    // Not opened: why.
    CPortError m_openError;
    // The last line attempted, as UploadAllKeys returns it.
    CUploadLineResult m_last;
    // A stop ended it before line m_last.m_nLine + 1; m_bReplyNotAwaited
    // when that line went out and the stop ended the wait for its reply.
    bool m_bStopped = false;
    bool m_bReplyNotAwaited = false;
    // What the port had to tell (a line not written), for the caller to word
    // and show.
    CPortNotices m_notices;

    bool IsAcknowledged() const { return m_bOpened && m_last.IsAcknowledged() && m_last.m_nLine == CUploadPlan::kStepCount; }
};

// Programs a whole project into the panel: the 25 lines of the upload plan,
// each after a pause and acknowledged by the panel's echo before the next.
// The first line that fails ends the upload; nothing is retried.
class CPanelUpload
{
public:
    static constexpr std::chrono::milliseconds kPauseBeforeLine{400};

    using ProgressFunction = std::function<void(const CUploadLineResult&)>;

    // On an open port. Reports every line as it is done and returns the last
    // line attempted: line 25, acknowledged, when the whole upload went in.
    // Once the port's stop gate closes (its run's CExchangeContext stops),
    // the upload stops before its next line; the result is then the last
    // line acknowledged (line 0 when none was). The stop ends the pause
    // before a line at once, and a wait for a reply; a line whose reply the
    // stop cut short is not reported (the port is then StoppedWaiting()).
    // This is the one upload: the window, delva-cli's upload and every panel
    // of a site run it.
    // Touches nothing but the port and its arguments, so it may run on any
    // thread that owns the port.
    // A project with a line that a ";" would split sends nothing and returns
    // that line.
    static CUploadLineResult UploadAllKeys(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                           const ProgressFunction& fnProgress = {});
    // The same for a plan its caller has built already (and shown).
    static CUploadLineResult UploadAllKeys(CSerialPort& port, const CUploadPlan::Steps& steps,
                                           const ProgressFunction& fnProgress = {});
    // The whole of it, as the window, delva-cli and each panel of a site do
    // it: opens strPort on the port (fnOpened hears when it has), uploads,
    // closes the port.
    static CUploadRun OpenAndUpload(CSerialPort& port, const QString& strPort,
                                    const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                    const ProgressFunction& fnProgress = {},
                                    const std::function<void()>& fnOpened = {});
    static CUploadRun OpenAndUpload(CSerialPort& port, const QString& strPort, const CUploadPlan::Steps& steps,
                                    const ProgressFunction& fnProgress = {},
                                    const std::function<void()>& fnOpened = {});
    // The pause before each line; tests shorten it.
    static void SetPause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds Pause();
};
