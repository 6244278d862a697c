/*
 * Puts the outcome of a panel check into words: an aligned table, short summaries and a JSON
 * object. The texts for people come from the language passed in, whereas the JSON uses fixed
 * English words. A result holds rows only for the queries that were made, so Table fills in the
 * others from CPanelVerify's plan, and the match counts are given against the whole plan.
 */
#include "VerifyReport.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "TraceText.h"
#include "TextTable.h"
#include "VisibleText.h"

#include <QJsonArray>

namespace {

// Pads with zeros to two digits: 7 becomes "07", and 12 stays as it is.
QString Number(int nPanelNumber)
{
    return QString::number(nPanelNumber).rightJustified(2, QLatin1Char('0'));
}

// These words do not follow the interface language, so a program reading the JSON can compare them
// literally. NoReply leaves the switch and shares the final return, which gives every path a
// value.
QString JsonState(CVerifyRow::State state)
{
    switch (state) {
    case CVerifyRow::State::Match:
        return QStringLiteral("match");
    case CVerifyRow::State::Differs:
        return QStringLiteral("differs");
    case CVerifyRow::State::NoReply:
        break;
    }
    return QStringLiteral("no reply");
}

} // namespace

QString CVerifyReport::KeyName(const CVerifyRow& row, const CLanguageState& language)
{
    const QString strKey = QString::fromLatin1(row.m_strKeyNo);
    // A key with two commands appears in two rows under the same key number; the extra wording
    // tells the second from the first.
    if (!row.m_bSecond)
        return strKey;
    return language.LoadText(CInterfaceText::VerifySecondCommand).arg(strKey);
}

QString CVerifyReport::StateText(CVerifyRow::State state, const CLanguageState& language)
{
    switch (state) {
    case CVerifyRow::State::Match:
        return language.LoadText(CInterfaceText::VerifyMatch);
    case CVerifyRow::State::Differs:
        return language.LoadText(CInterfaceText::VerifyDiffers);
    case CVerifyRow::State::NoReply:
        break;
    }
    return language.LoadText(CInterfaceText::VerifyNoReply);
}

QString CVerifyReport::CommandText(const QByteArray& strCommand)
{
    return CVisibleText::ShownGbk(strCommand);
}

QString CVerifyReport::Difference(const CVerifyRow& row, const CLanguageState& language)
{
    // Without a reply there is no panel command to show, so the words for that state take its
    // place in the sentence.
    const QString strPanel = row.m_state == CVerifyRow::State::NoReply
        ? language.LoadText(CInterfaceText::VerifyNoReply)
        : CommandText(row.m_strPanel);
    // The three values go into one arg call, which replaces the placeholders together. Chained
    // calls would take a "%1" inside a command for a placeholder of their own.
    return language.LoadText(CInterfaceText::VerifyFirstDifference)
        .arg(KeyName(row, language), CommandText(row.m_strProject), strPanel);
}

QString CVerifyReport::Table(const CVerifyResult& result, const CLanguageState& language)
{
    // The heading fixes five columns; both loops below must add their cells in this same order.
    QList<QStringList> lines{{language.LoadText(CInterfaceText::VerifyColumnKey),
                              language.LoadText(CInterfaceText::VerifyColumnNumber),
                              language.LoadText(CInterfaceText::VerifyColumnProject),
                              language.LoadText(CInterfaceText::VerifyColumnPanel),
                              language.LoadText(CInterfaceText::VerifyColumnResult)}};
    for (const CVerifyRow& row : result.m_rows) {
        const QString strPanel = row.m_state == CVerifyRow::State::NoReply ? QStringLiteral("-") : CommandText(row.m_strPanel);
        lines << QStringList{KeyName(row, language), Number(row.m_nPanelNumber), CommandText(row.m_strProject),
                             strPanel, StateText(row.m_state, language)};
    }
    // Rows are matched to the plan by position: with 10 rows in the result, the filling starts at
    // plan step 10. This holds only while rows are stored in plan order without gaps. With a row
    // for each query, the loop adds nothing.
    for (size_t i = result.m_rows.size(); i < size_t(CPanelVerify::kQueryCount); ++i) {
        const CPanelVerify::Step& step = CPanelVerify::Plan()[i];
        CVerifyRow row;
        row.m_strKeyNo = CPanelKeys::Table()[size_t(step.m_nKeyIndex)].pszKeyNo;
        row.m_bSecond = step.m_bSecond;
        // The project's cell stays empty because a plan step carries the key and its number but no
        // command.
        lines << QStringList{KeyName(row, language), Number(step.m_nPanelNumber), QString(), QStringLiteral("-"),
                             language.LoadText(CInterfaceText::VerifyNotAsked)};
    }
    return CTextTable::Aligned(lines);
}

QString CVerifyReport::Summary(const CVerifyResult& result, const CLanguageState& language)
{
    // Counted against the full plan rather than the rows present: 10 matches in a check that broke
    // off after 10 queries are still set against kQueryCount.
    QString strSummary = language.LoadText(CInterfaceText::VerifySummary)
                             .arg(result.MatchCount())
                             .arg(CPanelVerify::kQueryCount);
    // The write failure is tested first, so that it is named as such and not reported merely as a
    // check that stopped.
    if (result.m_bWriteFailed)
        strSummary += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyWriteFailed);
    else if (!result.IsComplete())
        strSummary += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyStopped);
    return strSummary + QLatin1Char('\n') + language.LoadText(CInterfaceText::VerifyNotReported);
}

QString CVerifyReport::SiteDetail(const CVerifyResult& result, const CLanguageState& language)
{
    QString strDetail = language.LoadText(CInterfaceText::VerifySummary)
                            .arg(result.MatchCount())
                            .arg(CPanelVerify::kQueryCount);
    // Only one addition is made, the most telling first: a difference found outranks a failed
    // write, and that outranks a stop. So a check that found a difference and then broke off
    // mentions the difference alone.
    if (const std::optional<CVerifyRow> difference = result.FirstDifference())
        strDetail += QLatin1Char(' ') + Difference(*difference, language);
    else if (result.m_bWriteFailed)
        strDetail += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyWriteFailed);
    else if (result.m_bStopped)
        strDetail += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyStopped);
    return strDetail;
}

QJsonObject CVerifyReport::Json(const CVerifyResult& result, const QString& strPort)
{
    QJsonArray rows;
    for (const CVerifyRow& row : result.m_rows) {
        // With no reply, "panel" is null, which keeps that case apart from a command that is an
        // empty string. The "reply" member carries the reply itself in escaped form, beside the
        // command taken from it.
        rows.append(QJsonObject{
            {QStringLiteral("key"), QString::fromLatin1(row.m_strKeyNo)},
            {QStringLiteral("second"), row.m_bSecond},
            {QStringLiteral("number"), row.m_nPanelNumber},
            {QStringLiteral("project"), CommandText(row.m_strProject)},
            {QStringLiteral("panel"), row.m_state == CVerifyRow::State::NoReply ? QJsonValue() : QJsonValue(CommandText(row.m_strPanel))},
            {QStringLiteral("reply"), CTraceText::Escaped(row.m_strReply)},
            {QStringLiteral("result"), JsonState(row.m_state)},
        });
    }
    // "asked" is the number of rows present, so it shows how far a check got that did not
    // complete.
    return QJsonObject{
        {QStringLiteral("port"), CVisibleText::Shown(strPort)},
        {QStringLiteral("complete"), result.IsComplete()},
        {QStringLiteral("asked"), int(result.m_rows.size())},
        {QStringLiteral("matches"), result.MatchCount()},
        {QStringLiteral("ok"), result.AllMatch()},
        {QStringLiteral("note"), QStringLiteral("groups and baud rates are not reported by the panel and were not verified")},
        {QStringLiteral("rows"), rows},
    };
}
