#pragma once

#include "KeyRecord.h"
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
    enum class State { Match, Differs, NoReply };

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

    bool IsMatch() const { return m_state == State::Match; }
};

// What a verification found: the rows asked so far, in panel-number order.
struct CVerifyResult
{
    std::vector<CVerifyRow> m_rows;
    // A stop came before every command was asked.
    bool m_bStopped = false;
    // A line could not be written, so nothing more was asked.
    bool m_bWriteFailed = false;

    bool IsComplete() const;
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
    // panel's form is fixed only as "the command, then two characters":
    // either that alone, or a key line's reply ("text:NN" before the
    // command, NN the number asked for). The second reading is taken where
    // it fits. Only a row's progress uses this reading: the result reads
    // every reply in the one form all of the panel's answers fit.
    static QByteArray ReplyCommand(const QByteArray& strReply, int nPanelNumber);
    // Whether the reply holds strCommand in either form.
    static bool ReplyHolds(const QByteArray& strReply, int nPanelNumber, const QByteArray& strCommand);

    using ProgressFunction = std::function<void(const CVerifyRow&)>;

    // On an open port: every panel number in turn, each after the pause a
    // key dialog's Inquire keeps, each row reported as it is done. A stop
    // of the port's exchange ends it before the next question (a question
    // whose wait the stop cut short is left out). Touches nothing but the
    // port and its arguments.
    static CVerifyResult VerifyAllKeys(CSerialPort& port, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                                       const ProgressFunction& fnProgress = {});
    // The same questions with nothing to compare: the rows' m_strPanel are
    // what the panel holds (m_state Match where it answered).
    static CVerifyResult ReadAllKeys(CSerialPort& port, const ProgressFunction& fnProgress = {});
    // The project's records with the panel's commands put in: labels,
    // groups, rates and fonts stay as they were. Unanswered rows change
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
