#pragma once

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
//     {"command": "version", "port": "COM1", "ok": true,
//      "result": "answered", "reply": {"text": "...", "hex": "..."}}
//
// "result" is "answered", "no reply", "port not opened" or "stopped";
// "reason" says why a port did not open.
class CCliJson
{
public:
    static QCommandLineOption Option();
    // The --json value; empty when none was given.
    static QString Target(const QCommandLineParser& parser);
    static bool ToStandardOutput(const QCommandLineParser& parser);
    // For CCliCommand::Outputs.
    static QStringList Outputs(const QCommandLineParser& parser);
    // Finds a file that could not be written before the panel is asked;
    // false, with the reason on standard error, when it cannot be.
    static bool CheckTarget(CCliSession& session, const QCommandLineParser& parser);
    // {"command": ..., "port": ...}
    static QJsonObject Begin(const QString& strCommand, const QString& strPort);
    // A reply as scripts compare it (the final two characters dropped, one
    // line end for CR LF, CR or LF, control bytes as \xHH) and, for the
    // bytes themselves, the reply in hex as it came (a key query's without
    // its final two characters, which the exchange has dropped:
    // bEndDropped).
    static QJsonObject Reply(const QByteArray& strReply, bool bEndDropped);
    // The object written where --json says, indented; returns nExit, or the
    // status of a failed write.
    static int Write(CCliSession& session, const QCommandLineParser& parser, const QJsonObject& object, int nExit);
    // Text meant for people: standard output, or standard error while the
    // JSON takes standard output. False when it could not be written.
    static bool PrintResult(CCliSession& session, const QCommandLineParser& parser, const QString& strText);
};
