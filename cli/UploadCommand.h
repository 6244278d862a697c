#pragma once

#include "CliCommand.h"

// "upload": the window's Upload without the window. The project file is
// loaded first, so a damaged file ends the command before the port is
// opened; then the 25 lines go to the panel, each after the 400 ms pause and
// acknowledged before the next. Every line is reported on standard error as
// it is done; the first one that fails ends the upload. With --verify, a
// successful upload is followed on the same port by the verification of
// "verify", and both are reported.
class CUploadCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
