#include "SiteReport.h"

#include "LanguageState.h"
#include "PortFailureText.h"
#include "TextTable.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The result as scripts read it, in the JSON and the CSV: a panel never
// begun, or one a stop ended, says "stopped".
QString ResultWord(bool bOk, bool bBegun)
{
    if (bOk)
        return QStringLiteral("ok");
    return bBegun ? QStringLiteral("failed") : QStringLiteral("stopped");
}

QString ResultWord(const CPanelOutcome& outcome)
{
    using State = CPanelOutcome::State;
    return ResultWord(outcome.IsDone(), outcome.m_state != State::Waiting && outcome.m_state != State::Stopped);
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

QByteArray CSiteReport::Json() const
{
    QJsonArray array;
    for (const Row& row : m_rows) {
        array.append(QJsonObject{
            {QStringLiteral("panel"), CVisibleText::Shown(row.m_strPanel)},
            {QStringLiteral("port"), CVisibleText::Shown(row.m_strPort)},
            {QStringLiteral("ok"), row.m_bOk},
            {QStringLiteral("result"), row.m_strResult},
            {QStringLiteral("detail"), CVisibleText::Shown(row.m_strDetail)},
            {QStringLiteral("reason"), CVisibleText::Shown(row.m_strReason)},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::optional<CSiteReport> CSiteReport::FromJson(const QByteArray& json, QString& strError)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        strError = error.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        strError = QStringLiteral("not the results of 'site --json'");
        return std::nullopt;
    }
    CSiteReport report;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        Row row;
        row.m_strPanel = object.value(QStringLiteral("panel")).toString();
        row.m_strPort = object.value(QStringLiteral("port")).toString();
        row.m_bOk = object.value(QStringLiteral("ok")).toBool();
        row.m_strResult = object.value(QStringLiteral("result")).toString();
        row.m_strDetail = object.value(QStringLiteral("detail")).toString();
        row.m_strReason = object.value(QStringLiteral("reason")).toString();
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

CSiteReport CSiteReport::For(const CPanelJob& job, const QList<CSitePanel>& panels,
                             const std::vector<CPanelOutcome>& outcomes, const CLanguageState& language)
{
    CSiteReport report;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const CPanelOutcome& outcome = outcomes[i];
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          outcome.IsDone(), ResultWord(outcome), job.Detail(outcome, language),
                                          CPortFailureText::Reason(outcome.m_portError)};
    }
    return report;
}
