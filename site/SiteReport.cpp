/*
 * Turns the rows of a site's run into an aligned text table, JSON or CSV, and reads such JSON back
 * into rows. Panel names and details pass through CVisibleText::Shown in all three outputs. JSON
 * carries the schema's result words, while the table and CSV use the row's own word, so FromJson()
 * has to translate between the two.
 */
#include "SiteReport.h"

#include "TextTable.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QString CSiteReport::ResultWord(bool bOk, bool bBegun)
{
    if (bOk)
        return QStringLiteral("ok");
    return bBegun ? QStringLiteral("failed") : QStringLiteral("stopped");
}

// A panel still waiting counts as not begun, just like a stopped one, so both read "stopped"; any
// other state that is not done reads "failed".
QString CSiteReport::ResultWord(const CPanelOutcome& outcome)
{
    using State = CPanelOutcome::State;
    return ResultWord(outcome.IsDone(), outcome.m_state != State::Waiting && outcome.m_state != State::Stopped);
}

QString CSiteReport::Table(const QString& strDetailHeading) const
{
    // The headings are simply the first line, so they take part in the alignment.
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
        // A failed panel without a reason of its own repeats its detail here, so readers of the
        // JSON find a reason in one place. FromJson() undoes this. A panel that is ok gets an
        // empty reason.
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
    // One stopped panel makes the whole run stopped, even when others failed. The reason counts
    // every panel that is not ok: with three ok, one failed and one stopped it says "2 of 5 panels
    // failed".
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

// Returns nothing and sets strError when the text is not JSON or holds no array of panels. A
// panel's reply and m_outcome are not read back.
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
    // An object without "panels" yields an undefined value, which is refused here as well.
    if (!panels.isArray()) {
        strError = QStringLiteral("not the results of 'site --json'");
        return std::nullopt;
    }
    CSiteReport report;
    // For a bare array document.object() is empty, so the command stays empty.
    report.m_strCommand = document.object().value(QStringLiteral("command")).toString();
    for (const QJsonValue& value : panels.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue port = object.value(QStringLiteral("port"));
        Row row;
        // The bare array and the schema may differ in their keys: the name is taken from "name" if
        // present, else from "panel", and the port may be an object with a name or a plain string.
        row.m_strPanel = object.value(object.contains(QStringLiteral("name")) ? QStringLiteral("name")
                                                                              : QStringLiteral("panel"))
                             .toString();
        row.m_strPort = port.isObject() ? port.toObject().value(QStringLiteral("name")).toString() : port.toString();
        row.m_bOk = object.value(QStringLiteral("ok")).toBool();
        const QString strResult = object.value(QStringLiteral("result")).toString();
        // The schema's words say what went wrong; a row says ok, failed or
        // stopped.
        const bool bStopped = strResult == CJsonContract::Word(CJsonContract::Result::Stopped);
        // A bare array's word is kept as it is. Under the schema, a panel that is not ok becomes
        // "stopped" for the stopped word and "failed" for any other.
        row.m_strResult = document.isArray() ? strResult : ResultWord(row.m_bOk, !bStopped);
        row.m_strDetail = object.value(QStringLiteral("detail")).toString();
        // A panel's reason repeats its detail when its port opened.
        const QString strReason = object.value(QStringLiteral("reason")).toString();
        // Dropping the repeated reason keeps DetailLine() from showing the same text twice.
        row.m_strReason = strReason == row.m_strDetail ? QString() : strReason;
        report.m_rows.append(row);
    }
    return report;
}

namespace {

// A field holding a comma, quote or newline is wrapped in quotes and its own quotes are doubled:
// 5" pipe, left becomes "5"" pipe, left".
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
        // The order must match the heading line above.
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
    // The reason follows the detail after a space; without one the detail stands alone.
    const QString strLine = strReason.isEmpty() ? strDetail : strDetail + QLatin1Char(' ') + strReason;
    // One table row, one progress line.
    return CVisibleText::Shown(strLine).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool CSiteReport::AllOk() const
{
    // True for a report without rows, which JsonObject() then gives as answered.
    return std::all_of(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}

qsizetype CSiteReport::OkCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}
