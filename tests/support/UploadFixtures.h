#pragma once

#include "Project.h"

#include <QByteArray>
#include <QList>

// Projects whose upload lines can all be told apart, and the lines an upload
// of a project sends, for the tests that run uploads against simulators.
class CUploadFixtures
{
public:
    // Each key's command is the tag followed by the key's place (1 to 23).
    static CProject NumberedProject(const QByteArray& strTag);
    // The lines an upload of the project sends, escaped as the simulator
    // logs them.
    static QList<QByteArray> PlannedLines(const CProject& project);
};
