#pragma once

#include "CliCommand.h"
#include "KeyExchange.h"

// "version" and "params": the information dialog's queries, which ask the
// panel for its model and version or for all its key parameters and show
// the reply whole. No pause comes before them.
class CInfoQueryCommand : public CCliCommand
{
public:
    explicit CInfoQueryCommand(CKeyExchange::Information what) : m_what(what) {}

    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    CKeyExchange::Information m_what;
};
