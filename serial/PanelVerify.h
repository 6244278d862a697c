#pragma once

#include "KeyRecord.h"
#include "PortError.h"
#include "PanelKeys.h"
#include "Project.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class CSerialPort;

// One stored command of the panel set against the project's.
struct CVerifyRow
{
    // Unreadable: a reply came but could not be read as a whole reply to
    // this question (m_fault says why); it is neither a match nor a
    // difference.
    enum class State { Match, Differs, NoReply, Unreadable };
    enum class Fault {
        None,
        // No CR LF came before the reply time-out.
        Incomplete,
        // A zero byte or ";" (which no command can hold), or more after the CR LF.
        ForeignBytes,
        // Not in the panel's key-reply form for the number asked ("text:NN"
        // with another NN): an answer to some other question.
        OtherKey,
        // The line failed while the reply came (a device server that closed
        // the connection): CVerifyResult::m_portError says why.
        LineFailed,
    };

    // The panel number asked for, 1..23.
    int m_nPanelNumber = 0;
    // Index of the key in panel order, and whether this is its second command.
    int m_nKeyIndex = 0;
    bool m_bSecond = false;
    QByteArray m_strKeyNo;
    QByteArray m_strProject;
    // What the panel holds, read from its reply; empty with NoReply.
    QByteArray m_strPanel;
    // The reply as it came, for a trace or a question.
    QByteArray m_strReply;
    State m_state = State::NoReply;
    Fault m_fault = Fault::None;

    bool IsMatch() const { return m_state == State::Match; }
    // A reply read whole, whatever it held.
    bool IsRead() const { return m_state == State::Match || m_state == State::Differs; }
};

// What a verification found: the rows asked so far, in panel-number order.
struct CVerifyResult
{
    std::vector<CVerifyRow> m_rows;
    // How many questions went out: one more than m_rows when a stop cut
    // the wait for the last one's reply short (asked, but not awaited).
    int m_nAsked = 0;
    // A stop came before every command was asked.
    bool m_bStopped = false;
    // A line could not be written, so nothing more was asked.
    bool m_bWriteFailed = false;
    // The line itself failed (a device server that closed the connection),
    // so nothing more was asked: why.
    CPortError m_portError;

    bool IsComplete() const;
    // Every command asked and every reply read whole: only then does a read
    // tell what the panel holds.
    bool IsReadWhole() const;
    int MatchCount() const;
    bool AllMatch() const;
    // The first row that is no match; nothing when all asked match.
    std::optional<CVerifyRow> FirstDifference() const;
};

// Reads back what the panel holds, key by key, and sets it against a
// project. The panel answers a key query with the stored command of one
// panel number; groups and baud rates are never part of the answer, so they
// cannot be verified or read back.
class CPanelVerify
{
public:
    // Panel numbers 01..19, 20 and 21 (key 20), 22 and 23 (key 21).
    static constexpr int kQueryCount = 23;

    struct Step
    {
        int m_nPanelNumber = 0;
        int m_nKeyIndex = 0;
        bool m_bSecond = false;
    };
    using Steps = std::array<Step, kQueryCount>;

    static const Steps& Plan();

    // The stored command a reply to the query of nPanelNumber carries. The
    // panel's form is fixed only as "the command, then CR LF": either that
    // alone, or a key line's reply ("text:NN" before the command, NN the
    // number asked for). The second reading is taken where it fits. Only a
    // row's progress uses this reading: the result reads each reply against
    // its own number, a reply that fits both forms in the form most of the
    // panel's replies take.
    static QByteArray ReplyCommand(const QByteArray& strReply, int nPanelNumber);
    // Why a reply cannot be read as a whole one; Fault::None when it can:
    // it ends at its first CR LF and holds no byte a command cannot hold.
    static CVerifyRow::Fault WholeReplyFault(const QByteArray& strReply);
    // Whether the reply holds strCommand in either form.
    static bool ReplyHolds(const QByteArray& strReply, int nPanelNumber, const QByteArray& strCommand);

    using ProgressFunction = std::function<void(const CVerifyRow&)>;

    // On an open port: every panel number in turn, each after the pause a
    // key dialog's Inquire keeps, each row reported as it is done. Each
    // reply is read whole (CSerialPort::ReplyEnd::LineEnd) and what came
    // after it is thrown away right before the next question. A stop of the
    // port's exchange ends it before the next question (a question whose
    // wait the stop cut short is left out); a line that fails ends it after
    // that question's row. Touches nothing but the port and its arguments.
    static CVerifyResult VerifyAllKeys(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                       const ProgressFunction& fnProgress = {});
    // The same questions with nothing to compare: the rows' m_strPanel are
    // what the panel holds (m_state Match where a reply was read whole).
    static CVerifyResult ReadAllKeys(CSerialPort& port, const ProgressFunction& fnProgress = {});
    // The project's records with the panel's commands put in: labels,
    // groups, rates and fonts stay as they were. Rows not read whole change
    // nothing.
    static std::array<CKeyRecord, CPanelKeys::kCount> WithPanelCommands(
        std::array<CKeyRecord, CPanelKeys::kCount> keys, const CVerifyResult& result);
    // A new project holding what a read found: no labels but the baud-rate
    // keys' own, groups, rates and font at their defaults, since the panel
    // reports none of them.
    static CProject ReadProject(const CVerifyResult& result);
    // One row's command put into the record it belongs to.
    static void TakePanelCommand(CKeyRecord& key, const CVerifyRow& row);
};
