#pragma once

#include "CliCommand.h"
#include "CliJson.h"
#include "PanelUpload.h"

#include <QJsonObject>

#include <functional>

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
    QStringList Outputs(const QCommandLineParser& parser) const override;
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    // What became of the upload: the exit status and the JSON's result.
    struct Outcome
    {
        int m_nExit = 0;
        CCliJson::Result m_result = CCliJson::Result::Failed;
        QString m_strReason;
    };
    // Says on standard error what became of the upload.
    static Outcome Report(CCliSession& session, const CSerialPort& port, const CUploadRun& run,
                          const std::function<void()>& fnShowNotices);
    // A line as the JSON lists it: its number, what was sent, its result and
    // the reply.
    static QJsonObject LineObject(const CUploadLineResult& line);
};
