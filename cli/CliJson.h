#pragma once

#include <QByteArray>
#include <QString>

class CCliSession;

// Where a command's --json FILE|- result goes: a file saved as every file
// is (CFileSave), or standard output for "-", which then holds nothing
// else (the human-readable result goes to standard error instead).
class CCliJson
{
public:
    static bool IsStandardOutput(const QString& strTarget);
    // Whether a file target can be written, checked before any port is
    // opened; false, with the reason on standard error, when it cannot.
    static bool CheckTarget(CCliSession& session, const QString& strTarget);
    // The JSON to its target; false, with the reason on standard error,
    // when it could not be written.
    static bool Write(CCliSession& session, const QString& strTarget, const QByteArray& json);
    // Text meant for people: standard output, or standard error while the
    // JSON takes standard output. False when it could not be written.
    static bool PrintResult(CCliSession& session, const QString& strTarget, const QString& strText);
};
