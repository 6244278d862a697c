#pragma once

#include "SimulatorOptions.h"

#include <QCommandLineOption>
#include <QList>

#include <QByteArray>
#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// The tovik-sim program: reads its options, serves a simulated panel on a
// new pseudo-terminal until it is told to stop, and tidies up after itself.
class CSimulatorProgram
{
public:
    CSimulatorProgram();

    int Run(const QStringList& arguments);

private:
    void AddOptions();
    QString HelpText() const;
    std::optional<CSimulatorOptions> ParseOptions(const QStringList& arguments, QString& strError);
    bool OpenLog(QString& strError);
    bool CreateLink(const QString& strSlave, QString& strError);
    void RemoveLink(const QString& strSlave);
    void LogLine(const QByteArray& strLine, const std::optional<QByteArray>& strReply);

    QCommandLineParser m_parser;
    QList<QCommandLineOption> m_options;
    QString m_strLogPath;
    QString m_strLinkPath;
    QFile m_log;
};
