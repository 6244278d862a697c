#pragma once

#include "CliCommand.h"

// "report": a printable PDF of a project file, or of a site file (a summary
// of its panels, then each of its projects once). The only command that
// paints, so the only one that needs a QGuiApplication.
class CReportCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    bool NeedsPort() const override { return false; }
    bool NeedsGuiApplication() const override { return true; }
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
