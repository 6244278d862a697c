/*
 * Asks the panel for its stored commands one by one and either compares them with a project or
 * takes them over into one. Plan gives the questions, AskAll puts them to the port and gives each
 * reply a first reading through the function its caller passes in. A reply may be the bare command
 * or carry a colon and the key number before it, so once the asking is over ReadInPanelsForm
 * settles on one form and reads the rows again. VerifyAllKeys and ReadAllKeys run these two passes
 * in that order; WithPanelCommands and ReadProject then work on the finished result.
 */
#include "PanelVerify.h"

#include "KeyExchange.h"
#include "PanelProtocol.h"
#include "SerialPort.h"

#include <algorithm>

namespace {

constexpr qsizetype kNumberLength = 2;
// The two characters that end a whole reply.
constexpr char kReplyEnd[] = "\r\n";
constexpr qsizetype kReplyEndLength = 2;

// Keys that set a rate are left out, and a two-command key takes two neighbouring steps, the
// second at the next panel number. A change to the key table has to keep the number of steps equal
// to kQueryCount, by which IsComplete measures a run.
CPanelVerify::Steps BuildPlan()
{
    CPanelVerify::Steps steps{};
    size_t nStep = 0;
    const auto& table = CPanelKeys::Table();
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        const QByteArray strKeyNo = table[size_t(i)].pszKeyNo;
        if (CPanelKeys::SetsRate(strKeyNo))
            continue;
        const int nFirst = int(CPanelKeys::FirstPanelNumber(CPanelProtocol::KeyNumberValue(strKeyNo)));
        steps[nStep++] = {nFirst, i, false};
        if (CPanelKeys::HasTwoCommands(strKeyNo))
            steps[nStep++] = {nFirst + 1, i, true};
    }
    return steps;
}

// The command after "text:NN" where NN is the number asked for; nothing
// where the reply has no such form.
std::optional<QByteArray> KeyReplyCommand(const QByteArray& strReply, int nPanelNumber)
{
    const qsizetype nColon = strReply.indexOf(':');
    // The number is padded to match the reply: for key 5, "text:05AB\r\n" holds "05" after the
    // colon and yields "AB".
    const QByteArray strNumber = QByteArray::number(nPanelNumber).rightJustified(kNumberLength, '0');
    if (nColon < 0 || strReply.mid(nColon + 1, kNumberLength) != strNumber)
        return std::nullopt;
    const QByteArray strRest = strReply.mid(nColon + 1 + kNumberLength);
    // Too short to hold the line end. With just the line end left, the command is present but
    // empty, which differs from nothing.
    if (strRest.size() < 2)
        return std::nullopt;
    return CPanelProtocol::WithoutLineEnd(strRest);
}

// Whether the panel answers in the key-reply form. Each reply is read
// against the number it was asked for, but a bare command that holds ":"
// and its own number fits both forms; such a reply is read in the form most
// of the panel's whole replies take, so no one odd reply decides how the
// others read.
bool AnswersInKeyReplyForm(const CVerifyResult& result)
{
    int nKeyForm = 0;
    int nBare = 0;
    for (const CVerifyRow& row : result.m_rows) {
        if (!row.IsRead())
            continue;
        (KeyReplyCommand(row.m_strReply, row.m_nPanelNumber) ? nKeyForm : nBare) += 1;
    }
    // A tie counts as bare.
    return nKeyForm > nBare;
}

// The second pass, which can overturn the first. If the project's command for key 5 is "A:05B" and
// the reply is "A:05B\r\n", the first pass finds a match in the bare form; in a panel that answers
// in the key-reply form the command is "B", and the row turns to Differs.
void ReadInPanelsForm(CVerifyResult& result, bool bCompare)
{
    const bool bKeyReplyForm = AnswersInKeyReplyForm(result);
    for (CVerifyRow& row : result.m_rows) {
        if (!row.IsRead())
            continue;
        const std::optional<QByteArray> strCommand = bKeyReplyForm
            ? KeyReplyCommand(row.m_strReply, row.m_nPanelNumber)
            : std::optional<QByteArray>(CPanelProtocol::WithoutLineEnd(row.m_strReply));
        if (!strCommand) {
            // The panel names its key in every reply: this one names another.
            row.m_state = CVerifyRow::State::Unreadable;
            row.m_fault = CVerifyRow::Fault::OtherKey;
            row.m_strPanel.clear();
            continue;
        }
        row.m_strPanel = *strCommand;
        // Without a comparison the state stays as the first pass left it.
        if (bCompare)
            row.m_state = row.m_strPanel == row.m_strProject ? CVerifyRow::State::Match : CVerifyRow::State::Differs;
    }
}

using CompareFunction = std::function<void(CVerifyRow&)>;

CVerifyResult AskAll(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                     const CompareFunction& fnCompare, const CPanelVerify::ProgressFunction& fnProgress)
{
    CVerifyResult result;
    for (const CPanelVerify::Step& step : CPanelVerify::Plan()) {
        // The pause can end because of a stop, and a stop can also come just after it, so both are
        // tested before anything is sent.
        if (!CKeyExchange::PauseBeforeExchange(port) || port.Stopped()) {
            result.m_bStopped = true;
            break;
        }
        CVerifyRow row;
        row.m_nPanelNumber = step.m_nPanelNumber;
        row.m_nKeyIndex = step.m_nKeyIndex;
        row.m_bSecond = step.m_bSecond;
        row.m_strKeyNo = CPanelKeys::Table()[size_t(step.m_nKeyIndex)].pszKeyNo;
        row.m_strProject = CPanelProtocol::RecordBody(keys[size_t(step.m_nKeyIndex)], step.m_bSecond);
        // Whatever came after the last reply answers no question of ours.
        port.PurgeInput();
        if (!port.SendLine(CPanelProtocol::KeyQueryLine(unsigned(step.m_nPanelNumber)))) {
            // SendLine fails both when a stop held the line back and when the writing failed;
            // HeldBack tells the two apart, so that a stop is not reported as a write failure.
            result.m_bStopped = port.HeldBack();
            result.m_bWriteFailed = !port.HeldBack();
            result.m_portError = port.LastError();
            break;
        }
        // Counted once the question is out. If a stop then cuts the wait short, m_nAsked is one
        // more than the number of rows.
        ++result.m_nAsked;
        const bool bAnswered = port.Read(row.m_strReply, CSerialPort::ReplyEnd::LineEnd) > 0;
        // A wait the stop cut short tells nothing about the panel.
        if (!bAnswered && port.Stopped()) {
            result.m_bStopped = true;
            break;
        }
        // No answer with a port error means that the connection is gone, and the run ends below.
        // No answer without an error is just a silent key: its row is kept without a fault and the
        // next key is asked.
        const bool bLineFailed = !bAnswered && port.LastError().IsError();
        row.m_fault = bLineFailed ? CVerifyRow::Fault::LineFailed
            : bAnswered           ? CPanelVerify::WholeReplyFault(row.m_strReply)
                                  : CVerifyRow::Fault::None;
        if (row.m_fault != CVerifyRow::Fault::None)
            row.m_state = CVerifyRow::State::Unreadable;
        else if (bAnswered)
            fnCompare(row);
        result.m_rows.push_back(row);
        // The row shown here holds the first reading; ReadInPanelsForm may still change its
        // command and state.
        if (fnProgress)
            fnProgress(row);
        if (bLineFailed) {
            result.m_portError = port.LastError();
            break;
        }
    }
    return result;
}

} // namespace

bool CVerifyResult::IsComplete() const
{
    return m_rows.size() == size_t(CPanelVerify::kQueryCount);
}

bool CVerifyResult::IsReadWhole() const
{
    // all_of is true for an empty list, so the row count has to be tested too.
    return IsComplete()
        && std::all_of(m_rows.cbegin(), m_rows.cend(), [](const CVerifyRow& row) { return row.IsRead(); });
}

int CVerifyResult::MatchCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const CVerifyRow& row) { return row.IsMatch(); }));
}

bool CVerifyResult::AllMatch() const
{
    return IsComplete() && MatchCount() == CPanelVerify::kQueryCount;
}

// A row that was unreadable or got no answer counts as a difference as well. Rows that were not
// reached do not, so nothing found in a run that broke off does not mean that the panel matches;
// AllMatch decides that.
std::optional<CVerifyRow> CVerifyResult::FirstDifference() const
{
    const auto it =
        std::find_if(m_rows.cbegin(), m_rows.cend(), [](const CVerifyRow& row) { return !row.IsMatch(); });
    if (it == m_rows.cend())
        return std::nullopt;
    return *it;
}

const CPanelVerify::Steps& CPanelVerify::Plan()
{
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    static const Steps steps = BuildPlan();
    return steps;
}

// Judges by this one reply, with the key-reply form tried first. It serves the first pass, when
// the panel's usual form is not yet known.
QByteArray CPanelVerify::ReplyCommand(const QByteArray& strReply, int nPanelNumber)
{
    if (const std::optional<QByteArray> strCommand = KeyReplyCommand(strReply, nPanelNumber))
        return *strCommand;
    return CPanelProtocol::WithoutLineEnd(strReply);
}

CVerifyRow::Fault CPanelVerify::WholeReplyFault(const QByteArray& strReply)
{
    // Tested before the line end, so a reply with a zero byte counts as foreign even when it is
    // also cut off.
    if (strReply.contains('\0'))
        return CVerifyRow::Fault::ForeignBytes;
    const qsizetype nEnd = strReply.indexOf(kReplyEnd);
    if (nEnd < 0)
        return CVerifyRow::Fault::Incomplete;
    // The first line end must also be the last thing in the reply: in "AB\r\nCD\r\n" it is found
    // at 2, and 2 + 2 is not 8. A ";" ends a line on the wire, so it cannot be part of a stored
    // command.
    if (nEnd + kReplyEndLength != strReply.size() || strReply.first(nEnd).contains(';'))
        return CVerifyRow::Fault::ForeignBytes;
    return CVerifyRow::Fault::None;
}

bool CPanelVerify::ReplyHolds(const QByteArray& strReply, int nPanelNumber, const QByteArray& strCommand)
{
    // Either form will do here. A reply without the key-reply form gives an empty optional, which
    // equals no command, not even an empty one.
    return CPanelProtocol::WithoutLineEnd(strReply) == strCommand
        || KeyReplyCommand(strReply, nPanelNumber) == strCommand;
}

CVerifyResult CPanelVerify::VerifyAllKeys(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                          const ProgressFunction& fnProgress)
{
    const auto fnCompare = [](CVerifyRow& row) {
        if (ReplyHolds(row.m_strReply, row.m_nPanelNumber, row.m_strProject)) {
            row.m_strPanel = row.m_strProject;
            row.m_state = CVerifyRow::State::Match;
        } else {
            row.m_strPanel = ReplyCommand(row.m_strReply, row.m_nPanelNumber);
            row.m_state = CVerifyRow::State::Differs;
        }
    };
    CVerifyResult result = AskAll(port, keys, fnCompare, fnProgress);
    ReadInPanelsForm(result, true);
    return result;
}

CVerifyResult CPanelVerify::ReadAllKeys(CSerialPort& port, const ProgressFunction& fnProgress)
{
    const auto fnTake = [](CVerifyRow& row) {
        row.m_strPanel = ReplyCommand(row.m_strReply, row.m_nPanelNumber);
        // There is no project to compare with, so Match here says merely that a command was taken;
        // it marks the row for the second pass and for TakePanelCommand.
        row.m_state = CVerifyRow::State::Match;
    };
    CVerifyResult result = AskAll(port, {}, fnTake, fnProgress);
    ReadInPanelsForm(result, false);
    return result;
}

// Works on its own copy of the keys. Commands whose rows were not read, or that have no row, keep
// the value they came with.
std::array<CKeyRecord, CPanelKeys::kCount> CPanelVerify::WithPanelCommands(
    std::array<CKeyRecord, CPanelKeys::kCount> keys, const CVerifyResult& result)
{
    for (const CVerifyRow& row : result.m_rows)
        TakePanelCommand(keys[size_t(row.m_nKeyIndex)], row);
    return keys;
}

void CPanelVerify::TakePanelCommand(CKeyRecord& key, const CVerifyRow& row)
{
    if (!row.IsRead())
        return;
    (row.m_bSecond ? key.m_strCommand2 : key.m_strCommand) = row.m_strPanel;
}

CProject CPanelVerify::ReadProject(const CVerifyResult& result)
{
    CProject project;
    // The rows bring commands but no labels, so the new project's default labels are cleared
    // rather than shown beside commands they may not fit. Keys that set a rate are not asked for
    // and keep theirs.
    for (CKeyRecord& key : project.m_keys) {
        if (!CPanelKeys::SetsRate(key.m_strKeyNo))
            key.m_strLabel.clear();
    }
    project.m_keys = WithPanelCommands(project.m_keys, result);
    return project;
}
