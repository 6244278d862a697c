/*
 * Lays the key records out along a fixed order table and builds for each step both the line to
 * send and the key number and body its reply is matched against. FirstSplitStep examines a
 * finished plan as a whole, while IsAcknowledged judges one step's reply from what Build stored in
 * it.
 */
#include "UploadPlan.h"

#include "PanelProtocol.h"

namespace {

struct Slot
{
    // Position in the key array, not the key's number: index 19 is key "20", but 21 and 22 are
    // keys "27" and "28".
    int nKeyIndex;
    bool bSecond;
};

// Keys "01" to "19", key "20" twice, key "21" twice, then "27" and "28".
constexpr std::array<Slot, CUploadPlan::kStepCount> kOrder = {{
    {0, false},  {1, false},  {2, false},  {3, false},  {4, false},  {5, false},  {6, false},
    {7, false},  {8, false},  {9, false},  {10, false}, {11, false}, {12, false}, {13, false},
    {14, false}, {15, false}, {16, false}, {17, false}, {18, false}, {19, false}, {19, true},
    {20, false}, {20, true},  {21, false}, {22, false},
}};

} // namespace

bool CUploadPlan::Step::IsAcknowledged(const QByteArray& strReply) const
{
    return CPanelProtocol::IsAcknowledged(strReply, m_strKeyNo, m_strEchoBody);
}

CUploadPlan::Steps CUploadPlan::Build(const std::array<CKeyRecord, CPanelKeys::kCount>& keys)
{
    Steps steps;
    for (int i = 0; i < kStepCount; ++i) {
        const CKeyRecord& key = keys[kOrder[i].nKeyIndex];
        Step& step = steps[i];
        step.m_nKeyIndex = kOrder[i].nKeyIndex;
        step.m_bSecond = kOrder[i].bSecond;
        step.m_strLine = CPanelProtocol::RecordLine(key, step.m_bSecond);
        step.m_strKeyNo = key.m_strKeyNo;
        // Taken from the same record and the same half as the line, so that the two cannot
        // disagree.
        step.m_strEchoBody = CPanelProtocol::RecordBody(key, step.m_bSecond);
    }
    return steps;
}

CUploadPlan::Steps CUploadPlan::Build(const CProject& project)
{
    return Build(project.m_keys);
}


std::optional<int> CUploadPlan::FirstSplitStep(const Steps& steps)
{
    for (int i = 0; i < kStepCount; ++i) {
        if (CPanelProtocol::SplitsLine(steps[i].m_strLine))
            return i;
    }
    return std::nullopt;
}
