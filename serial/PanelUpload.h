#pragma once

#include "KeyRecord.h"
#include "PanelKeys.h"
#include "UploadPlan.h"

#include <QByteArray>

#include <array>
#include <atomic>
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

    bool IsAcknowledged() const { return m_outcome == Outcome::Acknowledged; }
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
    // Once the port's stop gate closes (CSerialPort::SetStopGate), or
    // *pStop turns true, the upload stops before its next line; the result
    // is then the last line acknowledged (line 0 when none was). The gate
    // ends the pause before a line at once; *pStop is seen when the pause
    // ends. The same flag set as the port's abort flag also ends a wait for
    // a reply, and the line that waited counts as not sent. This is the one
    // upload: the window, delva-cli's upload and every panel of a site run it.
    // Touches nothing but the port and its arguments, so it may run on any
    // thread that owns the port.
    // A project with a line that a ";" would split sends nothing and returns
    // that line.
    static CUploadLineResult UploadAllKeys(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                           const ProgressFunction& fnProgress = {},
                                           const std::atomic_bool* pStop = nullptr);
    // The pause before each line; tests shorten it.
    static void SetPause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds Pause();
};
