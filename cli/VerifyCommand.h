#pragma once

#include "CliCommand.h"

#include "KeyRecord.h"
#include "PanelKeys.h"

#include <array>

class CSerialPort;

// "verify PROJECT": reads each of the panel's 23 stored commands back, as
// the key dialog's Inquire does, and sets it against the project's. The
// table goes to standard output, each difference and each unanswered
// question to standard error by key and both commands. Groups and baud
// rates are not reported by the panel and so are not verified.
class CVerifyCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Arguments() const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

    QStringList Inputs(const QCommandLineParser& parser) const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;

    // The verification on a port already open, reported; its exit status
    // (that of a failed write when the result could not be written).
    // upload --verify runs it after the upload, with no pJsonParser: it
    // writes no JSON.
    static int VerifyOnOpenPort(CCliSession& session, CSerialPort& port,
                                const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                const QCommandLineParser* pJsonParser);
};
