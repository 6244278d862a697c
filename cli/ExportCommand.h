#pragma once

#include "CliCommand.h"

// "export": a project file as text on standard output, for reading, editing
// and keeping in version control. "import" turns the text back into the
// same file.
class CExportCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    bool NeedsPort() const override { return false; }
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
