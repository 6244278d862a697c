/*
 * Builds the ports and projects a run needs, stopping at the first project that cannot be
 * uploaded. The panels hold pointers into m_projects, so they are usable only until the next
 * Load() and while this object lives.
 */
#include "SiteProjects.h"

#include "ProjectFile.h"
#include "UploadPlan.h"

std::optional<CSiteProjects::Fault> CSiteProjects::Load(const QList<CSitePanel>& panels, const CPanelJob& job,
                                                        CFileOpen::Accept accept)
{
    m_projects.clear();
    m_panels.clear();
    for (const CSitePanel& panel : panels) {
        if (!job.NeedsProjects()) {
            m_panels.push_back({panel.m_strPortToOpen});
            continue;
        }
        // Projects are shared by path text. A std::map never moves its elements, so pointers taken
        // for earlier panels survive later insertions.
        auto found = m_projects.find(panel.m_strProject);
        if (found == m_projects.end()) {
            CProject project;
            if (std::optional<Fault> fault = ProjectFault(panel.m_strProject, project, accept)) {
                // No partial list is left for a run to use.
                m_panels.clear();
                fault->m_strPanel = panel.m_strName;
                fault->m_nLine = panel.m_nLine;
                return fault;
            }
            found = m_projects.emplace(panel.m_strProject, project).first;
        }
        m_panels.push_back({panel.m_strPortToOpen, &found->second});
    }
    return std::nullopt;
}

std::optional<CSiteProjects::Fault> CSiteProjects::ProjectFault(const QString& strPath, CProject& project,
                                                                CFileOpen::Accept accept)
{
    Fault fault;
    fault.m_result = CProjectFile::LoadProject(strPath, project, accept);
    fault.m_strPath = strPath;
    if (!fault.m_result.Succeeded())
        return fault;
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps);
    if (!nSplit)
        return std::nullopt;
    // Here m_result reports success, so a filled m_strKeyNo is what marks this fault; after a
    // failed read the key is empty.
    fault.m_strKeyNo = steps[size_t(*nSplit)].m_strKeyNo;
    return fault;
}
