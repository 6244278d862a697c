/*
 * Reduces the detailed results of uploads and verifications to one small set of words, and builds
 * the JSON objects for a port and a reply. LineResult and VerifyResult choose a Result, which Word
 * turns into its text. Nothing is kept between calls.
 */
#include "JsonContract.h"

#include "CodePage.h"
#include "PanelUpload.h"
#include "PanelVerify.h"
#include "PanelProtocol.h"
#include "PortMap.h"
#include "VisibleText.h"

#include <algorithm>

QString CJsonContract::Word(Result result)
{
    // There is no default case, so a compiler can warn when a new Result has no word; Failed
    // leaves the switch to share the final return.
    switch (result) {
    case Result::Answered: return QStringLiteral("answered");
    case Result::NoReply: return QStringLiteral("no reply");
    case Result::Differs: return QStringLiteral("differs");
    case Result::Unreadable: return QStringLiteral("unreadable");
    case Result::PortNotOpened: return QStringLiteral("port not opened");
    case Result::Stopped: return QStringLiteral("stopped");
    case Result::Failed: break;
    }
    return QStringLiteral("failed");
}

CJsonContract::Result CJsonContract::LineResult(const CUploadLineResult& line)
{
    using Outcome = CUploadLineResult::Outcome;
    switch (line.m_outcome) {
    case Outcome::Acknowledged: return Result::Answered;
    // Silence with a port error means that the connection broke, not that the panel kept quiet.
    case Outcome::NoReply: return line.m_portError.IsError() ? Result::Failed : Result::NoReply;
    case Outcome::EchoDiffers: return Result::Differs;
    case Outcome::WriteFailed:
    case Outcome::LineEndInCommand: break;
    }
    return Result::Failed;
}

CJsonContract::Result CJsonContract::VerifyResult(const CVerifyResult& result)
{
    // The order of the tests decides which word wins. A stop comes before everything, and a full
    // match before a port error, so an error noted beside a complete match does not spoil it.
    if (result.m_bStopped)
        return Result::Stopped;
    if (result.AllMatch())
        return Result::Answered;
    // The line itself failed (a device server that closed the connection).
    if (result.m_portError.IsError())
        return Result::Failed;
    const bool bAnyAnswer = std::any_of(result.m_rows.cbegin(), result.m_rows.cend(), [](const CVerifyRow& row) {
        return row.m_state != CVerifyRow::State::NoReply;
    });
    const bool bAnyDiffers = std::any_of(result.m_rows.cbegin(), result.m_rows.cend(), [](const CVerifyRow& row) {
        return row.m_state == CVerifyRow::State::Differs;
    });
    // One differing row outweighs any number of unreadable or silent ones: with rows Differs,
    // Unreadable and NoReply the word is "differs".
    if (bAnyDiffers)
        return Result::Differs;
    const bool bAnyUnreadable = std::any_of(result.m_rows.cbegin(), result.m_rows.cend(), [](const CVerifyRow& row) {
        return row.m_state == CVerifyRow::State::Unreadable;
    });
    if (bAnyUnreadable)
        return Result::Unreadable;
    // No row differs or is unreadable here. If some row was answered and a write then failed, the
    // run broke off and is Failed; if every row is silent it is NoReply, even when a write failed.
    return bAnyAnswer && result.m_bWriteFailed ? Result::Failed : Result::NoReply;
}

QJsonObject CJsonContract::Port(const QString& strPort)
{
    const int nPort = CPortMap::PortNumber(strPort);
    // A number above 0 marks a COM name, which is rebuilt from that number; anything else, such as
    // a network address, keeps its own text.
    const QString strName = nPort > 0 ? CPortMap::PortName(nPort) : strPort;
    return {
        {QStringLiteral("name"), CVisibleText::OneLine(strName)},
        {QStringLiteral("device"), CVisibleText::OneLine(CPortMap::DevicePath(strPort))},
    };
}

QJsonObject CJsonContract::Reply(const QByteArray& strReceived)
{
    // Only the text loses its last two characters; the hex is made from strReceived. The bytes
    // "OK", CR, LF give the text "OK" and the hex "4f4b0d0a".
    const QByteArray strText = CPanelProtocol::WithoutLineEnd(strReceived);
    return {
        {QStringLiteral("text"), CVisibleText::Lines(CCodePage::ToUnicode(strText))},
        {QStringLiteral("hex"), QString::fromLatin1(strReceived.toHex())},
    };
}
