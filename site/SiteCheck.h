#pragma once

#include "PanelJob.h"

#include <QByteArray>

// Asks each panel for its model and version: one line, done once answered.
class CSiteCheck : public CPanelJob
{
public:
    struct Payload
    {
        // The reply whole, as the information dialog shows it.
        QByteArray m_strReply;
    };

    bool NeedsProjects() const override { return false; }
    CPanelOutcome Serve(CSerialPort& port, const Panel& panel, const ReportFunction& fnReport) const override;
    Kind JobKind() const override { return Kind::Check; }
    QString CommandName() const override;
    // The model and version as they came, once answered.
    std::optional<QByteArray> Reply(const CPanelOutcome& outcome) const override;
};
