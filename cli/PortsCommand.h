#pragma once

#include "CliCommand.h"

// "ports": what COM1 to COM5 are now: the device or address, its stable
// name, what the device says it is (description, USB vendor:product, serial
// number) and whether it can be opened: free, held by another program, no
// permission or missing.
class CPortsCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    bool NeedsPort() const override { return false; }
    QList<QCommandLineOption> Options() const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
