#pragma once

#include "KeyRecord.h"
#include "PanelKeys.h"
#include "Project.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The 25 lines of an upload, in the order they go to the panel: every key's
// first command in panel order, the second commands of the two-command keys
// right after their first, and the two baud-rate keys last. Records are
// taken by position, so whatever key number a record carries is the number
// its lines are built for.
class CUploadPlan
{
public:
    static constexpr int kStepCount = 25;

    struct Step
    {
        // Index into the project's m_keys.
        int m_nKeyIndex = 0;
        bool m_bSecond = false;
        QByteArray m_strLine;
        // The record's key number and the body on the line: what the panel's
        // reply is checked against.
        QByteArray m_strKeyNo;
        QByteArray m_strEchoBody;

        bool IsAcknowledged(const QByteArray& strReply) const;
    };

    using Steps = std::array<Step, kStepCount>;

    static Steps Build(const std::array<CKeyRecord, CPanelKeys::kCount>& keys);
    static Steps Build(const CProject& project);
    // The index of the first step whose line a ";" in its command would
    // split, so that the panel would take the rest as a line of its own;
    // nothing when every line is whole. Such a plan must not be sent at all.
    static std::optional<int> FirstSplitStep(const Steps& steps);
};
