#include "CliJson.h"

#include "CliSession.h"
#include "FileSave.h"
#include "SaveFailureText.h"

namespace {

const QString kStandardOutput = QStringLiteral("-");

QString Failure(const CFileSave::Result& result, const QString& strPath)
{
    return CSaveFailureText::Message(result, QStringLiteral("the results"), strPath,
                                     QStringLiteral("; give - for standard output"));
}

} // namespace

bool CCliJson::IsStandardOutput(const QString& strTarget)
{
    return strTarget == kStandardOutput;
}

bool CCliJson::CheckTarget(CCliSession& session, const QString& strTarget)
{
    if (strTarget.isEmpty() || IsStandardOutput(strTarget))
        return true;
    const CFileSave::Result target = CFileSave::CheckTarget(strTarget);
    if (!target.Succeeded())
        session.PrintError(Failure(target, strTarget));
    return target.Succeeded();
}

bool CCliJson::Write(CCliSession& session, const QString& strTarget, const QByteArray& json)
{
    if (strTarget.isEmpty())
        return true;
    if (IsStandardOutput(strTarget)) {
        if (session.PrintBytes(json))
            return true;
        session.PrintError(session.OutputFailure());
        return false;
    }
    const CFileSave::Result saved = CFileSave::Save(strTarget, json);
    if (!saved.Succeeded())
        session.PrintError(Failure(saved, strTarget));
    return saved.Succeeded();
}

bool CCliJson::PrintResult(CCliSession& session, const QString& strTarget, const QString& strText)
{
    if (IsStandardOutput(strTarget)) {
        session.PrintError(strText);
        return true;
    }
    if (session.PrintBytes((strText + QLatin1Char('\n')).toUtf8()))
        return true;
    session.PrintError(session.OutputFailure());
    return false;
}
