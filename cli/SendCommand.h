#pragma once

#include "CliCommand.h"
#include "CliJson.h"
#include "KeyExchange.h"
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
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    // What became of a send: the exit status and the JSON's result.
    struct Outcome
    {
        int m_nExit = 0;
        CCliJson::Result m_result = CCliJson::Result::Failed;
        QString m_strReason;
    };
    static std::optional<CKeyRecord> RecordFromOptions(const QCommandLineParser& parser, QString& strError);
    static bool TakeGroup(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    static bool TakeBaudIndex(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    static bool TakeCommands(const QCommandLineParser& parser, CKeyRecord& key, QString& strError);
    int Send(const QCommandLineParser& parser, CCliSession& session, const CKeyRecord& key);
    // Says on standard error what became of the send.
    static Outcome Report(CCliSession& session, const CSerialPort& port, const CKeySendResult& result);
};
