#pragma once

#include "JsonContract.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class CCliSession;

// What a command writes for --json FILE|-: one object, saved through the one
// save path (CFileSave) or written to standard output ("-", and then the
// command prints nothing else there). Every command that speaks JSON takes
// its option, its object's first fields and its panel replies from here, so
// that scripts read one shape:
//
//     {"schema": 1, "command": "version", "ok": true, "result": "answered",
//      "reason": "", "port": {"name": "COM1", "device": "/dev/ttyUSB0"},
//      "reply": {"text": "...", "hex": "..."}}
//
// "result" is one of CJsonContract's words; "reason" is empty exactly when
// "ok" is true. A site run has the same first fields and "panels", one
// object a panel with the single commands' fields.
class CCliJson
{
public:
    using Result = CJsonContract::Result;

    static QCommandLineOption Option();
    // The --json value; empty when none was given.
    static QString Target(const QCommandLineParser& parser);
    static bool ToStandardOutput(const QCommandLineParser& parser);
    // For CCliCommand::Outputs.
    static QStringList Outputs(const QCommandLineParser& parser);
    // Finds a file that could not be written before the panel is asked;
    // false, with the reason on standard error, when it cannot be.
    static bool CheckTarget(CCliSession& session, const QCommandLineParser& parser);
    // {"schema": 1, "command": ...}, and "port" ({name, device}) when the
    // command has one.
    static QJsonObject Begin(const QString& strCommand, const QString& strPort = {});
    // "ok", "result" and "reason": ok only for Result::Answered, and a
    // failure always with its reason (escaped to one line).
    static void SetResult(QJsonObject& object, Result result, const QString& strReason = {});
    static QJsonObject Reply(const QByteArray& strReceived) { return CJsonContract::Reply(strReceived); }
    // The object written where --json says, indented; returns nExit, or the
    // status of a failed write.
    static int Write(CCliSession& session, const QCommandLineParser& parser, const QJsonObject& object, int nExit);
    // The same for a command whose --json value is strTarget.
    static int Write(CCliSession& session, const QString& strTarget, const QJsonObject& object, int nExit);
    // Text meant for people: standard output, or standard error while the
    // JSON takes standard output. False when it could not be written.
    static bool PrintResult(CCliSession& session, const QCommandLineParser& parser, const QString& strText);
};
