#pragma once

#include "CliCommand.h"

// "import": the text form of a project, as "export" writes it and an editor
// leaves it, made into a project file. Nothing is written unless the whole
// text is understood, and the file is replaced only once it is complete.
class CImportCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    bool NeedsPort() const override { return false; }
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
