#pragma once

#include "CliCommand.h"
#include "KeyRecord.h"

#include <optional>

// "send": the key dialog's Send. The key's record is made from the options
// as the dialog takes it from its controls, then, after the half-second
// pause, sent as one line or, for keys "20" and "21", as two.
class CSendCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    static std::optional<CKeyRecord> RecordFromOptions(const QCommandLineParser& parser, QString& strError);
    static bool TakeGroup(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    static bool TakeBaudIndex(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    static bool TakeCommands(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    static int Send(CCliSession& session, const CKeyRecord& key);
};
