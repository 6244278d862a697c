#include "SiteProjects.h"

#include "KeyExchange.h"
#include "LanguageState.h"
#include "ProjectFile.h"
#include "UploadPlan.h"

#include <QDir>

std::optional<QString> CSiteProjects::Load(const QList<CSitePanel>& panels, const CPanelJob& job,
                                           CFileOpen::Accept accept)
{
    m_projects.clear();
    m_panels.clear();
    for (const CSitePanel& panel : panels) {
        if (!job.NeedsProjects()) {
            m_panels.push_back({panel.m_strPortToOpen});
            continue;
        }
        auto found = m_projects.find(panel.m_strProject);
        if (found == m_projects.end()) {
            CProject project;
            if (const std::optional<QString> strFault = ProjectFault(panel.m_strProject, project, accept)) {
                m_panels.clear();
                return *strFault + QLatin1Char('\n')
                    + CLanguageState::Current()
                          .LoadText(CInterfaceText::SiteProjectOfPanel)
                          .arg(panel.m_strName, QString::number(panel.m_nLine));
            }
            found = m_projects.emplace(panel.m_strProject, project).first;
        }
        m_panels.push_back({panel.m_strPortToOpen, &found->second});
    }
    return std::nullopt;
}

std::optional<QString> CSiteProjects::ProjectFault(const QString& strPath, CProject& project,
                                                   CFileOpen::Accept accept)
{
    const CProjectResult result = CProjectFile::LoadProject(strPath, project, accept);
    if (!result.Succeeded())
        return result.Message();
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    if (const std::optional<QString> strRefusal = CUploadPlan::LineEndRefusal(steps))
        return *strRefusal + QLatin1Char('\n') + QDir::toNativeSeparators(strPath);
    return std::nullopt;
}
