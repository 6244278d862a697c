#pragma once

#include "CliCommand.h"

// "lines": the 25 lines an upload of a project file would send, in the
// order it sends them, without a panel. Bytes that are not printable ASCII
// are shown escaped as --trace shows them.
class CLinesCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    bool NeedsPort() const override { return false; }
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
