#pragma once

#include "FileOpen.h"
#include "PanelJob.h"
#include "Project.h"
#include "ProjectResult.h"
#include "SiteFile.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// What a run gives its panels: their ports and, for a job that needs them,
// their projects, every one read and checked before any port is opened: one
// that cannot be used stops the whole site. Panels sharing a project share
// one copy.
class CSiteProjects
{
public:
    // What keeps a project from being uploaded at all: a file that cannot
    // be read (m_result), or a line that a ";" in key m_strKeyNo's command
    // would split; with the panel whose project it is and its line, once
    // Load() found it. CSiteText words it.
    struct Fault
    {
        CProjectResult m_result;
        QByteArray m_strKeyNo;
        QString m_strPath;
        QString m_strPanel;
        int m_nLine = 0;
    };

    CSiteProjects() = default;
    CSiteProjects(const CSiteProjects&) = delete;
    CSiteProjects& operator=(const CSiteProjects&) = delete;

    // The first fault, naming the panel and its line; nothing when every
    // project can be uploaded, or the job needs none.
    std::optional<Fault> Load(const QList<CSitePanel>& panels, const CPanelJob& job,
                              CFileOpen::Accept accept = CFileOpen::Accept::AnyInput);
    // One a panel, in the order given to Load().
    const std::vector<CPanelJob::Panel>& Panels() const { return m_panels; }

    // The project at strPath read into project, or why it cannot be uploaded.
    static std::optional<Fault> ProjectFault(const QString& strPath, CProject& project,
                                             CFileOpen::Accept accept = CFileOpen::Accept::AnyInput);

private:
    std::map<QString, CProject> m_projects;
    std::vector<CPanelJob::Panel> m_panels;
};
