#pragma once

#include "CliCommand.h"

// "version" and "params": the information dialog's queries, which ask the
// panel for its model and version or for all its key parameters and show
// the reply whole. No pause comes before them.
class CInfoQueryCommand : public CCliCommand
{
public:
    enum class Mode { Version, KeyParameters };

    explicit CInfoQueryCommand(Mode mode) : m_mode(mode) {}

    QString Name() const override;
    QString Summary() const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    Mode m_mode;
};
