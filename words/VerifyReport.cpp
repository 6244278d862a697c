/*
 * Words a CVerifyResult as a table, a summary, a detail for a site's row and a JSON object. These
 * share the small functions for key names, faults and commands, so a row reads alike in each. The
 * result's rows are taken to follow CPanelVerify::Plan() from its start, so the number of rows is
 * also the index of the first step without an answer, and Table() fills up from there. Where a run
 * ended early, a port failure is told before a failed write, and that before a stop.
 */
#include "VerifyReport.h"

#include "CodePage.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "PanelProtocol.h"
#include "PortFailureText.h"
#include "TraceText.h"
#include "TextTable.h"
#include "VisibleText.h"

#include <QJsonArray>

namespace {

// Pads to two digits and cuts nothing: 7 gives "07", 12 stays "12" and 100 stays "100".
QString Number(int nPanelNumber)
{
    return QString::number(nPanelNumber).rightJustified(2, QLatin1Char('0'));
}

// These words are fixed and not taken from the language, so whoever reads the JSON can compare
// them. StateText() gives the same states for people.
QString JsonState(CVerifyRow::State state)
{
    switch (state) {
    case CVerifyRow::State::Match:
        return QStringLiteral("match");
    case CVerifyRow::State::Differs:
        return QStringLiteral("differs");
    case CVerifyRow::State::Unreadable:
        return QStringLiteral("unreadable");
    case CVerifyRow::State::NoReply:
        break;
    }
    return QStringLiteral("no reply");
}

// None shares the text of LineFailed, so an unreadable row without a recorded fault still gets a
// reason.
CInterfaceText::VerifyText FaultWord(CVerifyRow::Fault fault)
{
    switch (fault) {
    case CVerifyRow::Fault::Incomplete:
        return CInterfaceText::VerifyFaultIncomplete;
    case CVerifyRow::Fault::ForeignBytes:
        return CInterfaceText::VerifyFaultForeignBytes;
    case CVerifyRow::Fault::OtherKey:
        return CInterfaceText::VerifyFaultOtherKey;
    case CVerifyRow::Fault::LineFailed:
    case CVerifyRow::Fault::None:
        break;
    }
    return CInterfaceText::VerifyFaultLineFailed;
}

} // namespace

QString CVerifyReport::LineFailure(const CVerifyResult& result, const CLanguageState& language)
{
    if (!result.m_portError.IsError())
        return {};
    // The failure is placed after the last row held. When the port failed before any row there is
    // none, and back() must not be called on an empty list, so the key stays empty.
    const QString strKey = result.m_rows.empty() ? QString() : KeyName(result.m_rows.back(), language);
    return language.LoadText(CInterfaceText::VerifyLineFailedAfter).arg(strKey) + QLatin1Char(' ')
        + CPortFailureText::Reason(result.m_portError);
}

QString CVerifyReport::KeyName(const CVerifyRow& row, const CLanguageState& language)
{
    // A key can have two commands. The first goes by the key's number alone, the second gets it
    // within a text that marks it as the second.
    const QString strKey = QString::fromLatin1(row.m_strKeyNo);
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
    case CVerifyRow::State::Unreadable:
        return language.LoadText(CInterfaceText::VerifyUnreadable);
    case CVerifyRow::State::NoReply:
        break;
    }
    return language.LoadText(CInterfaceText::VerifyNoReply);
}

QString CVerifyReport::FaultText(const CVerifyRow& row, const CLanguageState& language)
{
    // Only an unreadable reply has a fault to word; for the other states the caller gets an empty
    // string, which Json() writes as the reason.
    if (row.m_state != CVerifyRow::State::Unreadable)
        return {};
    const QString strFault = language.LoadText(FaultWord(row.m_fault));
    // Only the text for another key has a place for a number, and Qt warns when arg() finds none
    // to fill.
    return row.m_fault == CVerifyRow::Fault::OtherKey ? strFault.arg(Number(row.m_nPanelNumber)) : strFault;
}

QString CVerifyReport::CommandText(const QByteArray& strCommand)
{
    return CVisibleText::ShownGbk(strCommand);
}

QString CVerifyReport::Difference(const CVerifyRow& row, const CLanguageState& language)
{
    // An unreadable reply has no command to set against the project's, so it gets a sentence with
    // its fault instead. A missing reply keeps the comparison and puts the words for no reply
    // where the panel's command would stand. A matching row is not told apart here, so callers
    // pass one that differs.
    if (row.m_state == CVerifyRow::State::Unreadable)
        return language.LoadText(CInterfaceText::VerifyUnreadableReply).arg(KeyName(row, language), FaultText(row, language));
    const QString strPanel = row.m_state == CVerifyRow::State::NoReply
        ? language.LoadText(CInterfaceText::VerifyNoReply)
        : CommandText(row.m_strPanel);
    return language.LoadText(CInterfaceText::VerifyFirstDifference)
        .arg(KeyName(row, language), CommandText(row.m_strProject), strPanel);
}

QString CVerifyReport::Table(const CVerifyResult& result, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                             const CLanguageState& language)
{
    // The outer braces make a list of one line, the headings. Each line added below has to give
    // its five cells in this same order.
    QList<QStringList> lines{{language.LoadText(CInterfaceText::VerifyColumnKey),
                              language.LoadText(CInterfaceText::VerifyColumnNumber),
                              language.LoadText(CInterfaceText::VerifyColumnProject),
                              language.LoadText(CInterfaceText::VerifyColumnPanel),
                              language.LoadText(CInterfaceText::VerifyColumnResult)}};
    for (const CVerifyRow& row : result.m_rows) {
        // The dash keeps a row that was not read apart from a command that is empty.
        const QString strPanel = row.IsRead() ? CommandText(row.m_strPanel) : QStringLiteral("-");
        lines << QStringList{KeyName(row, language), Number(row.m_nPanelNumber), CommandText(row.m_strProject),
                             strPanel, StateText(row.m_state, language)};
    }
    // Adds the steps that have no row, so that the table shows the whole plan even after an early
    // end. With 3 rows held, indexes 0 to 2 are done and this starts at 3; a complete result adds
    // nothing.
    for (size_t i = result.m_rows.size(); i < size_t(CPanelVerify::kQueryCount); ++i) {
        const CPanelVerify::Step& step = CPanelVerify::Plan()[i];
        // This row exists only to let KeyName() word the step, so just the two fields it reads are
        // set.
        CVerifyRow row;
        row.m_strKeyNo = CPanelKeys::Table()[size_t(step.m_nKeyIndex)].pszKeyNo;
        row.m_bSecond = step.m_bSecond;
        // What the project holds is worked out anew from keys, as no row has it. The caller must
        // pass the records that were verified, or these lines would not fit the ones above.
        const CKeyRecord& key = keys[size_t(step.m_nKeyIndex)];
        lines << QStringList{KeyName(row, language), Number(step.m_nPanelNumber),
                             CommandText(CPanelProtocol::RecordBody(key, step.m_bSecond)), QStringLiteral("-"),
                             NotReadText(result, int(i), language)};
    }
    return CTextTable::Aligned(lines);
}

QString CVerifyReport::NotReadText(const CVerifyResult& result, int nRow, const CLanguageState& language)
{
    // nRow counts from zero and m_nAsked is a count. With 3 rows held and 5 asked, rows 3 and 4
    // went out without their reply being awaited, and row 5 onwards was not asked.
    return language.LoadText(nRow < result.m_nAsked ? CInterfaceText::VerifyNotAwaited : CInterfaceText::VerifyNotAsked);
}

QString CVerifyReport::Summary(const CVerifyResult& result, const CLanguageState& language)
{
    QString strSummary = language.LoadText(CInterfaceText::VerifySummary)
                             .arg(result.MatchCount())
                             .arg(CPanelVerify::kQueryCount);
    // At most one ending is added, the most telling first: a port failure names its key and
    // reason, then comes a failed write, and whatever else left the result incomplete counts as a
    // stop.
    if (result.m_portError.IsError())
        strSummary += QLatin1Char(' ') + LineFailure(result, language);
    else if (result.m_bWriteFailed)
        strSummary += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyWriteFailed);
    else if (!result.IsComplete())
        strSummary += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyStopped);
    // The closing line is added to each summary, even when everything matches, because a full
    // match does not cover what the panel cannot report.
    return strSummary + QLatin1Char('\n') + language.LoadText(CInterfaceText::VerifyNotReported);
}

QString CVerifyReport::SiteDetail(const CVerifyResult& result, const CLanguageState& language)
{
    QString strDetail = language.LoadText(CInterfaceText::VerifySummary)
                            .arg(result.MatchCount())
                            .arg(CPanelVerify::kQueryCount);
    // Only the first difference is worded, to keep the detail short. Once there is one, a failed
    // write or a stop is left out. A stop is told by m_bStopped and not by an incomplete result as
    // in Summary(), so a verification still running is not called stopped.
    const std::optional<CVerifyRow> difference = result.FirstDifference();
    if (difference)
        strDetail += QLatin1Char(' ') + Difference(*difference, language);
    // A failed line is told even after a difference: it is why the rest
    // was not asked.
    if (result.m_portError.IsError())
        strDetail += QLatin1Char(' ') + LineFailure(result, language);
    else if (!difference && result.m_bWriteFailed)
        strDetail += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyWriteFailed);
    else if (!difference && result.m_bStopped)
        strDetail += QLatin1Char(' ') + language.LoadText(CInterfaceText::VerifyStopped);
    return strDetail;
}

QJsonObject CVerifyReport::Json(const CVerifyResult& result, const QString& strPort)
{
    QJsonArray rows;
    // The reasons in the rows are worded with this fresh language state, as the function is given
    // none by its caller.
    const CLanguageState english;
    // A command that was not read becomes null, while an empty one that was read becomes an empty
    // string. The reply is given as well, escaped, so an unreadable one can still be looked at.
    for (const CVerifyRow& row : result.m_rows) {
        rows.append(QJsonObject{
            {QStringLiteral("key"), QString::fromLatin1(row.m_strKeyNo)},
            {QStringLiteral("second"), row.m_bSecond},
            {QStringLiteral("number"), row.m_nPanelNumber},
            {QStringLiteral("project"), CommandText(row.m_strProject)},
            {QStringLiteral("panel"), row.IsRead() ? QJsonValue(CommandText(row.m_strPanel)) : QJsonValue()},
            {QStringLiteral("reply"), CTraceText::Escaped(row.m_strReply)},
            {QStringLiteral("result"), JsonState(row.m_state)},
            {QStringLiteral("reason"), FaultText(row, english)},
        });
    }
    QJsonObject object{
        {QStringLiteral("port"), CVisibleText::Shown(strPort)},
        {QStringLiteral("complete"), result.IsComplete()},
        {QStringLiteral("asked"), int(result.m_rows.size())},
        {QStringLiteral("matches"), result.MatchCount()},
        {QStringLiteral("ok"), result.AllMatch()},
        {QStringLiteral("note"), QStringLiteral("groups and baud rates are not reported by the panel and were not verified")},
        {QStringLiteral("rows"), rows},
    };
    // The object has this key only when the port failed, so a reader has to test for it; the rows
    // have a reason of their own each time.
    if (result.m_portError.IsError())
        object.insert(QStringLiteral("reason"), CPortFailureText::Reason(result.m_portError));
    return object;
}
