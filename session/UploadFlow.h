#pragma once

#include "KeyRecord.h"
#include "PanelKeys.h"
#include "PanelUpload.h"
#include "UploadPlan.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class CExchangeController;

// The window's upload: the 25 lines of the project planned once, and that
// very plan shown and sent, on the session's exchanges. Each line and the
// end come back to the window's thread as signals carrying values; the run
// carries whether a stop ended it. Shows nothing: the window words the
// outcome and its dialogs show it.
class CUploadFlow : public QObject
{
    Q_OBJECT

public:
    explicit CUploadFlow(CExchangeController& exchanges, QObject* pParent = nullptr);

    // Plans the keys' lines. What the user is told when a ";" would split
    // one of them: such a plan is never started.
    std::optional<QString> Plan(const std::array<CKeyRecord, CPanelKeys::kCount>& keys);
    const CUploadPlan::Steps& Steps() const { return m_steps; }
    // Sends the plan to strPort off the window's thread and returns at once.
    // Refused (false) while another exchange runs.
    bool Start(const QString& strPort);
    // Ends a wait for a reply at once and stops before the next line.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

Q_SIGNALS:
    // Each line as it is done.
    void LineDone(const CUploadLineResult& line);
    // Once the port has closed: how far the upload went, and why it ended.
    void Ended(const CUploadRun& run);

private:
    CExchangeController& m_exchanges;
    CUploadPlan::Steps m_steps{};
    bool m_bRunning = false;
};
