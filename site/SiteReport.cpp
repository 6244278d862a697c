#include "SiteReport.h"

#include "CodePage.h"
#include "LanguageState.h"
#include "PortFailureText.h"
#include "TextTable.h"
#include "UploadLineText.h"
#include "UploadPlan.h"
#include "VerifyReport.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The result as scripts read it, in the JSON and the CSV.
QString ResultWord(bool bOk, bool bBegun)
{
    if (bOk)
        return QStringLiteral("ok");
    return bBegun ? QStringLiteral("failed") : QStringLiteral("stopped");
}

using Result = CJsonContract::Result;

Result OutcomeOf(const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    switch (state.m_state) {
    case State::Acknowledged: return Result::Answered;
    case State::OpenFailed: return Result::PortNotOpened;
    case State::Failed: return CJsonContract::LineResult(state.m_last);
    default: return Result::Stopped;
    }
}

Result OutcomeOf(const CSitePanelCheck& state)
{
    using State = CSitePanelCheck::State;
    switch (state.m_state) {
    case State::Answered: return Result::Answered;
    case State::OpenFailed: return Result::PortNotOpened;
    case State::NoAnswer: return state.m_openError.IsError() ? Result::Failed : Result::NoReply;
    case State::Waiting: break;
    }
    return Result::Stopped;
}

Result OutcomeOf(const CSitePanelVerify& state)
{
    using State = CSitePanelVerify::State;
    switch (state.m_state) {
    case State::Done: return CJsonContract::VerifyResult(state.m_result);
    case State::OpenFailed: return Result::PortNotOpened;
    default: return Result::Stopped;
    }
}

} // namespace

QString CSiteReport::Table(const QString& strDetailHeading) const
{
    QList<QStringList> lines{{QStringLiteral("panel"), QStringLiteral("port"), QStringLiteral("result"), strDetailHeading}};
    for (const Row& row : m_rows)
        lines << QStringList{CVisibleText::Shown(row.m_strPanel), CVisibleText::Shown(row.m_strPort), row.m_strResult,
                             DetailLine(row.m_strDetail, row.m_strReason)};
    return CTextTable::Aligned(lines);
}

QJsonObject CSiteReport::JsonObject() const
{
    using Result = CJsonContract::Result;
    QJsonArray panels;
    bool bStopped = false;
    for (const Row& row : m_rows) {
        QString strReason = row.m_bOk ? QString() : row.m_strReason;
        if (!row.m_bOk && strReason.isEmpty())
            strReason = row.m_strDetail;
        QJsonObject panel{
            {QStringLiteral("name"), CVisibleText::Shown(row.m_strPanel)},
            {QStringLiteral("port"), CJsonContract::Port(row.m_strPort)},
            {QStringLiteral("ok"), row.m_bOk},
            {QStringLiteral("result"), CJsonContract::Word(row.m_bOk ? Result::Answered : row.m_outcome)},
            {QStringLiteral("reason"), CVisibleText::Shown(strReason)},
            {QStringLiteral("detail"), CVisibleText::Shown(row.m_strDetail)},
        };
        if (row.m_reply)
            panel.insert(QStringLiteral("reply"), CJsonContract::Reply(*row.m_reply));
        panels.append(panel);
        bStopped = bStopped || (!row.m_bOk && row.m_outcome == Result::Stopped);
    }
    const bool bOk = AllOk();
    const Result result = bOk ? Result::Answered : bStopped ? Result::Stopped : Result::Failed;
    const QString strReason = bOk ? QString()
                                  : QStringLiteral("%1 of %2 panels failed")
                                        .arg(QString::number(m_rows.size() - OkCount()), QString::number(m_rows.size()));
    return {
        {QStringLiteral("schema"), CJsonContract::kSchema},
        {QStringLiteral("command"), m_strCommand},
        {QStringLiteral("ok"), bOk},
        {QStringLiteral("result"), CJsonContract::Word(result)},
        {QStringLiteral("reason"), strReason},
        {QStringLiteral("panels"), panels},
    };
}

QByteArray CSiteReport::Json() const
{
    return QJsonDocument(JsonObject()).toJson(QJsonDocument::Indented);
}

std::optional<CSiteReport> CSiteReport::FromJson(const QByteArray& json, QString& strError)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        strError = error.errorString();
        return std::nullopt;
    }
    // Files written before the results had a schema hold the bare array.
    const QJsonValue panels = document.isObject() ? document.object().value(QStringLiteral("panels"))
                                                  : QJsonValue(document.array());
    if (!panels.isArray()) {
        strError = QStringLiteral("not the results of 'site --json'");
        return std::nullopt;
    }
    CSiteReport report;
    report.m_strCommand = document.object().value(QStringLiteral("command")).toString();
    for (const QJsonValue& value : panels.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue port = object.value(QStringLiteral("port"));
        Row row;
        row.m_strPanel = object.value(object.contains(QStringLiteral("name")) ? QStringLiteral("name")
                                                                              : QStringLiteral("panel"))
                             .toString();
        row.m_strPort = port.isObject() ? port.toObject().value(QStringLiteral("name")).toString() : port.toString();
        row.m_bOk = object.value(QStringLiteral("ok")).toBool();
        const QString strResult = object.value(QStringLiteral("result")).toString();
        // The schema's words say what went wrong; a row says ok, failed or
        // stopped.
        const bool bStopped = strResult == CJsonContract::Word(CJsonContract::Result::Stopped);
        row.m_strResult = document.isArray() ? strResult : ResultWord(row.m_bOk, !bStopped);
        row.m_strDetail = object.value(QStringLiteral("detail")).toString();
        // A panel's reason repeats its detail when its port opened.
        const QString strReason = object.value(QStringLiteral("reason")).toString();
        row.m_strReason = strReason == row.m_strDetail ? QString() : strReason;
        report.m_rows.append(row);
    }
    return report;
}

QString CSiteReport::ResultShown(const QString& strResult, const CLanguageState& language)
{
    if (strResult == ResultWord(true, true))
        return language.LoadText(CInterfaceText::SiteResultOk);
    if (strResult == ResultWord(false, true))
        return language.LoadText(CInterfaceText::SiteResultFailed);
    if (strResult == ResultWord(false, false))
        return language.LoadText(CInterfaceText::SiteResultStopped);
    return strResult;
}

QHash<QString, QString> CSiteReport::LastResults(const CLanguageState& language) const
{
    QHash<QString, QString> results;
    for (const Row& row : m_rows) {
        QString strResult = ResultShown(row.m_strResult, language);
        const QString strDetail = DetailLine(row.m_strDetail, row.m_strReason);
        if (!strDetail.isEmpty())
            strResult += QStringLiteral(": ") + strDetail;
        results.insert(row.m_strPanel, strResult);
    }
    return results;
}

namespace {

QString CsvField(const QString& strField)
{
    if (!strField.contains(QLatin1Char(',')) && !strField.contains(QLatin1Char('"'))
        && !strField.contains(QLatin1Char('\n')))
        return strField;
    return QLatin1Char('"') + QString(strField).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QByteArray CSiteReport::Csv() const
{
    QString strCsv = QStringLiteral("panel,port,ok,result,detail,reason\r\n");
    for (const Row& row : m_rows) {
        const QStringList fields{CVisibleText::Shown(row.m_strPanel), CVisibleText::Shown(row.m_strPort),
                                 row.m_bOk ? QStringLiteral("true") : QStringLiteral("false"), row.m_strResult,
                                 CVisibleText::Shown(row.m_strDetail), CVisibleText::Shown(row.m_strReason)};
        QStringList quoted;
        for (const QString& strField : fields)
            quoted << CsvField(strField);
        strCsv += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return strCsv.toUtf8();
}

QString CSiteReport::DetailLine(const QString& strDetail, const QString& strReason)
{
    const QString strLine = strReason.isEmpty() ? strDetail : strDetail + QLatin1Char(' ') + strReason;
    // One table row, one progress line.
    return CVisibleText::Shown(strLine).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool CSiteReport::AllOk() const
{
    return std::all_of(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}

qsizetype CSiteReport::OkCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}

CSiteReport CSiteReport::ForUpload(const QList<CSitePanel>& panels, const std::vector<CSitePanelUpload>& results,
                                   const CLanguageState& language)
{
    using State = CSitePanelUpload::State;
    CSiteReport report;
    report.m_strCommand = QStringLiteral("site upload");
    for (size_t i = 0; i < results.size(); ++i) {
        const CSitePanelUpload& state = results[i];
        const bool bBegun = state.m_state != State::Waiting && state.m_state != State::Stopped;
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          state.IsAcknowledged(), ResultWord(state.IsAcknowledged(), bBegun),
                                          UploadDetail(state, language), CPortFailureText::Reason(state.m_openError)};
        report.m_rows.last().m_outcome = OutcomeOf(state);
    }
    return report;
}

CSiteReport CSiteReport::ForCheck(const QList<CSitePanel>& panels, const std::vector<CSitePanelCheck>& results,
                                  const CLanguageState& language)
{
    CSiteReport report;
    report.m_strCommand = QStringLiteral("site check");
    for (size_t i = 0; i < results.size(); ++i) {
        const CSitePanelCheck& state = results[i];
        const bool bBegun = state.m_state != CSitePanelCheck::State::Waiting;
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          state.IsAnswered(), ResultWord(state.IsAnswered(), bBegun),
                                          CheckDetail(state, language), CPortFailureText::Reason(state.m_openError)};
        report.m_rows.last().m_outcome = OutcomeOf(state);
        if (state.IsAnswered())
            report.m_rows.last().m_reply = state.m_strReply;
    }
    return report;
}

QString CSiteReport::UploadDetail(const CSitePanelUpload& state, const CLanguageState& language)
{
    using State = CSitePanelUpload::State;
    const QString strCount = QString::number(CUploadPlan::kStepCount);
    switch (state.m_state) {
    case State::Waiting:
        return language.LoadText(CInterfaceText::SiteNotBegun);
    case State::Running:
        if (state.m_last.m_nLine == 0)
            return language.LoadText(CInterfaceText::SitePortOpen);
        return language.LoadText(CInterfaceText::SiteLineAcknowledged)
            .arg(QString::number(state.m_last.m_nLine), strCount);
    case State::OpenFailed:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::Acknowledged:
        return language.LoadText(CInterfaceText::UploadSuccess);
    case State::Failed:
        return CUploadLineText::ProgressLine(state.m_last, language);
    case State::Stopped:
        break;
    }
    return CUploadLineText::Stopped(state.m_last.m_nLine + 1, CUploadPlan::kStepCount, state.m_bReplyNotAwaited,
                                    language);
}

QString CSiteReport::CheckDetail(const CSitePanelCheck& state, const CLanguageState& language)
{
    using State = CSitePanelCheck::State;
    switch (state.m_state) {
    case State::Waiting:
        return language.LoadText(CInterfaceText::SiteNotAsked);
    case State::OpenFailed:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::NoAnswer:
        return language.LoadText(CInterfaceText::InquireFailed);
    case State::Answered:
        break;
    }
    // One table row, so the reply's line ends become blanks.
    return CCodePage::ToUnicode(state.m_strReply).simplified();
}

CSiteReport CSiteReport::ForVerify(const QList<CSitePanel>& panels, const std::vector<CSitePanelVerify>& results,
                                   const CLanguageState& language)
{
    CSiteReport report;
    report.m_strCommand = QStringLiteral("site verify");
    for (size_t i = 0; i < results.size(); ++i) {
        const CSitePanelVerify& state = results[i];
        const bool bBegun = state.m_state != CSitePanelVerify::State::Waiting && state.m_state != CSitePanelVerify::State::Stopped;
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          state.AllMatch(), ResultWord(state.AllMatch(), bBegun),
                                          VerifyDetail(state, language), CPortFailureText::Reason(state.m_openError)};
        report.m_rows.last().m_outcome = OutcomeOf(state);
    }
    return report;
}

QString CSiteReport::VerifyDetail(const CSitePanelVerify& state, const CLanguageState& language)
{
    using State = CSitePanelVerify::State;
    switch (state.m_state) {
    case State::Waiting:
        return language.LoadText(CInterfaceText::SiteNotAsked);
    case State::OpenFailed:
        return language.LoadText(CInterfaceText::OpenComFailed);
    case State::Running: {
        // While it runs: how far it got, and the first difference so far.
        QString strDetail = language.LoadText(CInterfaceText::VerifyProgress)
                                .arg(int(state.m_result.m_rows.size()))
                                .arg(CPanelVerify::kQueryCount);
        if (const std::optional<CVerifyRow> difference = state.m_result.FirstDifference())
            strDetail += QStringLiteral("; ") + CVerifyReport::Difference(*difference, language);
        return strDetail;
    }
    case State::Done:
    case State::Stopped:
        break;
    }
    return CVerifyReport::SiteDetail(state.m_result, language);
}
