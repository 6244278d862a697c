/*
 * Renders the collected rows as an aligned text table or an indented JSON array and counts the
 * successes. Both renderings walk m_rows in its stored order and pass panel, port, detail and
 * reason through CVisibleText, while the result word goes out as it stands. Nothing is cached, so
 * a later call reflects rows changed in between.
 */
#include "SiteReport.h"

#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString kGap = QStringLiteral("  ");
}

QString CSiteReport::Table(const QString& strDetailHeading) const
{
    QList<QStringList> lines{{QStringLiteral("panel"), QStringLiteral("port"), QStringLiteral("result"), strDetailHeading}};
    for (const Row& row : m_rows)
        lines << QStringList{CVisibleText::Shown(row.m_strPanel), CVisibleText::Shown(row.m_strPort), row.m_strResult,
                             DetailLine(row.m_strDetail, row.m_strReason)};
    // Only the first three columns are padded; the last stays ragged. The heading is measured too:
    // ports "COM3" and "COM10" under "port" give width 5, so "COM3" gets one space before the gap.
    QList<qsizetype> widths(3, 0);
    for (const QStringList& cells : lines) {
        for (qsizetype i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells.at(i).size());
    }
    QString strTable;
    for (const QStringList& cells : lines) {
        for (qsizetype i = 0; i < widths.size(); ++i)
            strTable += cells.at(i).leftJustified(widths.at(i)) + kGap;
        strTable += cells.last() + QLatin1Char('\n');
    }
    return strTable;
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

QString CSiteReport::DetailLine(const QString& strDetail, const QString& strReason)
{
    // An empty reason must not leave a trailing space after the detail.
    const QString strLine = strReason.isEmpty() ? strDetail : strDetail + QLatin1Char(' ') + strReason;
    // One table row, one progress line.
    return CVisibleText::Shown(strLine).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool CSiteReport::AllOk() const
{
    // Without rows this is true, although OkCount is then 0.
    return std::all_of(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}

qsizetype CSiteReport::OkCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.m_bOk; });
}
