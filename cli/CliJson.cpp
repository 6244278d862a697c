#include "CliJson.h"

#include "CliSession.h"
#include "CliStreams.h"
#include "CodePage.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "PanelProtocol.h"
#include "SaveFailureText.h"
#include "VisibleText.h"

#include <QJsonDocument>

namespace {

const QString kJson = QStringLiteral("json");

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

QStringList CCliJson::Outputs(const QCommandLineParser& parser)
{
    const QString strTarget = Target(parser);
    return strTarget.isEmpty() ? QStringList() : QStringList{strTarget};
}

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
    QJsonObject object{{QStringLiteral("command"), strCommand}};
    if (!strPort.isEmpty())
        object.insert(QStringLiteral("port"), CVisibleText::OneLine(strPort));
    return object;
}

QJsonObject CCliJson::Reply(const QByteArray& strReply, bool bEndDropped)
{
    const QByteArray strText = bEndDropped ? strReply : CPanelProtocol::WithoutLineEnd(strReply);
    return {
        {QStringLiteral("text"), CVisibleText::Lines(CCodePage::ToUnicode(strText))},
        {QStringLiteral("hex"), QString::fromLatin1(strReply.toHex())},
    };
}

int CCliJson::Write(CCliSession& session, const QCommandLineParser& parser, const QJsonObject& object, int nExit)
{
    const QString strTarget = Target(parser);
    if (strTarget.isEmpty())
        return nExit;
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (CCliStreams::IsStandard(strTarget)) {
        if (session.PrintBytes(json))
            return nExit;
        session.PrintError(session.OutputFailure());
        return session.OutputFailureStatus();
    }
    const CFileSave::Result saved = CFileSave::Save(strTarget, json);
    if (saved.Succeeded())
        return nExit;
    session.PrintError(SaveFailure(saved, strTarget));
    return kExitFileFailed;
}

bool CCliJson::PrintResult(CCliSession& session, const QCommandLineParser& parser, const QString& strText)
{
    if (ToStandardOutput(parser)) {
        session.PrintError(strText);
        return true;
    }
    if (session.PrintBytes((strText + QLatin1Char('\n')).toUtf8()))
        return true;
    session.PrintError(session.OutputFailure());
    return false;
}
