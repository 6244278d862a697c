/*
 * Builds the JSON object of a command step by step and delivers it to a file or to standard
 * output. A command checks the target first, then fills the object with Begin and SetResult, adds
 * its own fields and hands it to Write together with its exit status. The target is read from the
 * parser, and an empty one turns checking and writing into no-ops, so callers need no case of
 * their own for a missing --json. Failures are reported through the session.
 */
#include "CliJson.h"

#include "CliSession.h"
#include "CliStreams.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "SaveFailureText.h"
#include "VisibleText.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kJson = QStringLiteral("json");
const QString kReason = QStringLiteral("reason");

QString SaveFailure(const CFileSave::Result& result, const QString& strPath)
{
    return CSaveFailureText::Message(result, QStringLiteral("the JSON"), strPath,
                                     QStringLiteral("; give - for standard output"));
}

} // namespace

QCommandLineOption CCliJson::Option()
{
    return {kJson, QStringLiteral("Also write the result as JSON to <file> (- for standard output, and nothing "
                                  "else there)."),
            QStringLiteral("file")};
}

QString CCliJson::Target(const QCommandLineParser& parser)
{
    return parser.value(kJson);
}

bool CCliJson::ToStandardOutput(const QCommandLineParser& parser)
{
    return CCliStreams::IsStandard(Target(parser));
}

// An empty list when the option is absent, so that no empty name is taken for an output file.
QStringList CCliJson::Outputs(const QCommandLineParser& parser)
{
    const QString strTarget = Target(parser);
    return strTarget.isEmpty() ? QStringList() : QStringList{strTarget};
}

// Standard output has no file to check and passes here; a failure there shows up in Write.
bool CCliJson::CheckTarget(CCliSession& session, const QCommandLineParser& parser)
{
    const QString strTarget = Target(parser);
    if (strTarget.isEmpty() || CCliStreams::IsStandard(strTarget))
        return true;
    const CFileSave::Result target = CFileSave::CheckTarget(strTarget);
    if (!target.Succeeded())
        session.PrintError(SaveFailure(target, strTarget));
    return target.Succeeded();
}

QJsonObject CCliJson::Begin(const QString& strCommand, const QString& strPort)
{
    QJsonObject object{{QStringLiteral("schema"), CJsonContract::kSchema}, {QStringLiteral("command"), strCommand}};
    // The key is left out altogether when there is no port, so a reader must test for its
    // presence.
    if (!strPort.isEmpty())
        object.insert(QStringLiteral("port"), CJsonContract::Port(strPort));
    return object;
}

void CCliJson::SetResult(QJsonObject& object, Result result, const QString& strReason)
{
    const bool bOk = result == Result::Answered;
    object.insert(QStringLiteral("ok"), bOk);
    object.insert(QStringLiteral("result"), CJsonContract::Word(result));
    // A reason passed along with Answered is dropped.
    QString strShown = bOk ? QString() : CVisibleText::OneLine(strReason).trimmed();
    // A failure without a usable reason, or with one of blanks alone, gets the result's own word,
    // so the field is not left empty.
    if (!bOk && strShown.isEmpty())
        strShown = CJsonContract::Word(result);
    object.insert(kReason, strShown);
}

int CCliJson::Write(CCliSession& session, const QCommandLineParser& parser, const QJsonObject& object, int nExit)
{
    return Write(session, Target(parser), object, nExit);
}

// Without a target the command's status passes through unchanged. The other overload ends up here
// too.
int CCliJson::Write(CCliSession& session, const QString& strTarget, const QJsonObject& object, int nExit)
{
    if (strTarget.isEmpty())
        return nExit;
    // Catches, in builds with assertions, a command that skipped Begin or SetResult.
    Q_ASSERT(object.contains(QStringLiteral("schema")) && object.contains(QStringLiteral("ok"))
             && object.contains(QStringLiteral("result")) && object.contains(kReason));
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (CCliStreams::IsStandard(strTarget)) {
        if (session.PrintBytes(json))
            return nExit;
        session.PrintError(session.OutputFailure());
        // The larger status wins: a failed write turns a success into a failure but does not hide
        // a command's own higher status.
        return std::max(nExit, session.OutputFailureStatus());
    }
    const CFileSave::Result saved = CFileSave::Save(strTarget, json);
    if (saved.Succeeded())
        return nExit;
    session.PrintError(SaveFailure(saved, strTarget));
    // The same rule as for standard output; the cast gives std::max two arguments of one type.
    return std::max(nExit, int(kExitFileFailed));
}

bool CCliJson::PrintResult(CCliSession& session, const QCommandLineParser& parser, const QString& strText)
{
    // Text mixed into the JSON on standard output would make it unparsable. This path reports
    // success without checking the write to standard error.
    if (ToStandardOutput(parser)) {
        session.PrintError(strText);
        return true;
    }
    if (session.PrintBytes((strText + QLatin1Char('\n')).toUtf8()))
        return true;
    session.PrintError(session.OutputFailure());
    return false;
}
