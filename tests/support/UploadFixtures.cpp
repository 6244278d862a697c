/*
 * Makes projects with numbered commands and lists the lines an upload plan gives for one, in
 * escaped form.
 */
#include "UploadFixtures.h"

#include "PanelKeys.h"
#include "TraceText.h"
#include "UploadPlan.h"

CProject CUploadFixtures::NumberedProject(const QByteArray& strTag)
{
    CProject project;
    // With tag "Q", index 0 gets "Q1" and index 22 gets "Q23".
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[size_t(i)].m_strCommand = strTag + QByteArray::number(i + 1);
    return project;
}

QList<QByteArray> CUploadFixtures::PlannedLines(const CProject& project)
{
    QList<QByteArray> lines;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project))
        lines << CTraceText::Escaped(step.m_strLine).toLatin1();
    return lines;
}
