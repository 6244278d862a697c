#pragma once

#include "CliCommand.h"

// "pull -o NEW.tvk [--into PROJECT]": reads the panel's 23 stored commands
// into a project file. With --into, that project's labels, groups, baud
// rates and label font are kept and only its commands are replaced;
// without it the labels are left empty and groups and rates take their
// defaults, since the panel reports none of them. Nothing is written unless
// every command was answered.
class CPullCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
