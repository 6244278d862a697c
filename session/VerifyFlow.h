#pragma once

#include "KeyRecord.h"
#include "PanelKeys.h"
#include "PanelVerify.h"
#include "PortError.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class CExchangeController;

// What a read-back of the window's port came to.
struct CVerifyOutcome
{
    bool m_bOpened = false;
    // Not opened: why.
    CPortError m_openError;
    CVerifyResult m_result;
};

// The window's read-back, Verify... and Read From Panel...: the panel's 23
// stored commands asked on the session's exchanges, each row and the end
// handed back to the window's thread as signals carrying values. Shows
// nothing: the verify dialog words and shows what it reports.
class CVerifyFlow : public QObject
{
    Q_OBJECT

public:
    // Verify sets each command against the keys; Read only reads them.
    enum class Mode { Verify, Read };

    explicit CVerifyFlow(CExchangeController& exchanges, QObject* pParent = nullptr);
    // A run still going is abandoned; its end is not reported.
    ~CVerifyFlow() override;

    // Opens strPort off the window's thread and returns at once. Refused
    // (false) while another exchange runs.
    bool Start(Mode mode, const QString& strPort, const std::array<CKeyRecord, CPanelKeys::kCount>& keys);
    // Ends the wait for a reply at once; nothing more is asked.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

    // The project a read makes: only a panel read whole makes one, as a
    // command left out or unreadable would be taken for an empty one.
    static std::optional<CProject> ReadProject(const CVerifyResult& result);

Q_SIGNALS:
    // Each row as its answer comes.
    void RowDone(const CVerifyRow& row);
    // Once the port has closed.
    void Ended(const CVerifyOutcome& outcome);

private:
    CExchangeController& m_exchanges;
    bool m_bRunning = false;
};
