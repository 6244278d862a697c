#pragma once

#include "CliCommand.h"

// "query": the key dialog's Query buttons. Asks what the panel holds for a
// key (its first command for keys "20" and "21", their second with
// --second; the version for "27" and "28") and prints the reply less its
// line end.
class CQueryCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;
};
