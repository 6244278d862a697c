/*
 * Keeps the draft, the table model's rows and the two file watchers in step. An edit goes to the
 * draft first, then to the model at the same row, and ends in TakeEdit, which refreshes the
 * changed-on-disk flag, sets the watches anew and emits Changed. Save and SaveAs both end in
 * SaveTo, which asks MaySaveOver before it writes. While m_fnBusy answers true, panels are not
 * added, changed, removed or read again, but saving stays possible.
 */
#include "SiteEditor.h"

#include "Interaction.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "SitePanelDlg.h"
#include "SiteTableModel.h"
#include "SiteText.h"
#include "WindowSettings.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const CInteraction::FileRequest kSiteRequest{QStringLiteral("(*.site)"), QStringLiteral("site"),
                                             QStringLiteral("site.site")};

} // namespace

CSiteEditor::CSiteEditor(const CLanguageState& language, CSiteDraft draft, CSiteTableModel& model,
                         std::function<bool()> fnBusy, QObject* pParent)
    : QObject(pParent)
    , m_language(language)
    , m_draft(std::move(draft))
    , m_model(model)
    , m_fnBusy(std::move(fnBusy))
{
    connect(&m_projectWatch, &QFileSystemWatcher::fileChanged, this, &CSiteEditor::TakeProjectChange);
    connect(&m_siteWatch, &QFileSystemWatcher::fileChanged, this, &CSiteEditor::TakeSiteChange);
    WatchProjects();
    WatchSite();
}

void CSiteEditor::AddPanel()
{
    if (m_fnBusy())
        return;
    // -1 asks for a new panel: the dialog fills its fields from a default CSitePanel instead of a
    // row.
    const std::optional<CSitePanel> panel = AskPanel(-1);
    if (!panel)
        return;
    m_draft.Add(*panel);
    m_model.AddPanel(*panel);
    TakeEdit();
}

void CSiteEditor::EditPanel(int nRow)
{
    if (m_fnBusy() || nRow < 0 || nRow >= m_draft.Panels().size())
        return;
    const std::optional<CSitePanel> panel = AskPanel(nRow);
    if (!panel)
        return;
    m_draft.Replace(nRow, *panel);
    m_model.ReplacePanel(nRow, *panel);
    TakeEdit();
}

void CSiteEditor::RemovePanels(QList<int> rows)
{
    if (m_fnBusy() || rows.isEmpty())
        return;
    // From the highest row down, so that a removal does not shift the rows still to go: for rows 1
    // and 3, removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int nRow : rows) {
        m_draft.Remove(nRow);
        m_model.RemovePanel(nRow);
    }
    TakeEdit();
}

std::optional<CSitePanel> CSiteEditor::AskPanel(int nRow) const
{
    CSitePanelDlg dialog(m_language, m_draft, nRow, qobject_cast<QWidget*>(parent()));
    // The dialog puts the panel to m_draft before it accepts, so an accepted panel is not checked
    // again here.
    if (CInteraction::Current().RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Panel();
}

bool CSiteEditor::Save()
{
    if (m_draft.Path().isEmpty())
        return SaveAs();
    return SaveTo(m_draft.Path());
}

bool CSiteEditor::SaveAs()
{
    // A site in a file starts at its own folder and name.
    CInteraction::FileRequest request = kSiteRequest;
    if (!m_draft.Path().isEmpty()) {
        const QFileInfo site(m_draft.Path());
        request.strFolder = site.absolutePath();
        request.strInitialName = site.fileName();
    }
    const QString strPath = CInteraction::Current().ChooseFileToSave(request);
    return !strPath.isEmpty() && SaveTo(strPath);
}

// Another program or window wrote the file since: the user decides whose
// panels it keeps.
bool CSiteEditor::MaySaveOver(const QString& strPath)
{
    // The question concerns the site's own file alone; Save As to another path goes through
    // without it.
    if (strPath != m_draft.Path() || !m_draft.ChangedOnDisk())
        return true;
    switch (CInteraction::Current().AskToSave(m_language.LoadText(CInterfaceText::SiteFileChangedQuestion))) {
    case CInteraction::SaveChoice::Save: return true;
    case CInteraction::SaveChoice::Discard:
        // A run's rows stay as they are until it ends.
        if (!m_fnBusy())
            Reload();
        // False on Discard too: the user chose the file's panels over the draft's, so the save
        // under way must not write.
        return false;
    case CInteraction::SaveChoice::Cancel: return false;
    }
    return false;
}

void CSiteEditor::Reload()
{
    // Read into a draft of its own, so that a file that cannot be read leaves the edits and the
    // table as they are.
    CSiteDraft reread;
    CSiteFileError error;
    if (!reread.Open(m_draft.Path(), error)) {
        CInteraction::Current().ShowMessage(m_language.LoadText(CInterfaceText::SiteFileUnusable) + QLatin1Char('\n')
                                            + CSiteText::FileError(error, m_language));
        return;
    }
    m_draft = std::move(reread);
    m_model.ResetPanels(m_draft.Panels());
    TakeEdit();
}

bool CSiteEditor::SaveTo(const QString& strPath)
{
    if (!MaySaveOver(strPath))
        return false;
    if (const std::optional<CSiteDraft::Fault> failure = m_draft.Save(strPath)) {
        CInteraction::Current().ShowMessage(CSiteText::Refusal(*failure, m_language));
        return false;
    }
    m_model.UpdatePanels(m_draft.Panels());
    CWindowSettings::AddRecentFile(strPath);
    TakeEdit();
    return true;
}

bool CSiteEditor::MayClose()
{
    if (!m_draft.IsModified())
        return true;
    switch (CInteraction::Current().AskToSave(m_language.LoadText(CInterfaceText::SiteUnsavedQuestion))) {
    // Reading the file again instead of saving over it leaves nothing unsaved.
    case CInteraction::SaveChoice::Save: return Save() || !m_draft.IsModified();
    case CInteraction::SaveChoice::Discard: return true;
    case CInteraction::SaveChoice::Cancel: return false;
    }
    return false;
}

void CSiteEditor::TakeEdit()
{
    // Set before Changed goes out, since its receivers may read SiteChangedOnDisk().
    m_bSiteChangedOnDisk = m_draft.ChangedOnDisk();
    WatchProjects();
    WatchSite();
    Q_EMIT Changed();
}

void CSiteEditor::WatchProjects()
{
    // QFileSystemWatcher warns about an empty list, hence the test here and the one before
    // addPaths.
    if (!m_projectWatch.files().isEmpty())
        m_projectWatch.removePaths(m_projectWatch.files());
    QStringList projects;
    for (const CSitePanel& panel : m_draft.Panels()) {
        // A file that does not exist cannot be watched, and a project shared by several panels is
        // watched once.
        if (QFileInfo::exists(panel.m_strProject) && !projects.contains(panel.m_strProject))
            projects << panel.m_strProject;
    }
    if (!projects.isEmpty())
        m_projectWatch.addPaths(projects);
}

// A save replaces the file, and the watch on the file it replaced ends with
// it: the new file is watched again.
void CSiteEditor::TakeProjectChange(const QString& strProject)
{
    // A deleted project marks its rows too; only the new watch needs a file at the path.
    m_model.MarkProjectChanged(strProject);
    if (QFileInfo::exists(strProject) && !m_projectWatch.files().contains(strProject))
        m_projectWatch.addPath(strProject);
}

void CSiteEditor::WatchSite()
{
    if (!m_siteWatch.files().isEmpty())
        m_siteWatch.removePaths(m_siteWatch.files());
    if (QFileInfo::exists(m_draft.Path()))
        m_siteWatch.addPath(m_draft.Path());
}

void CSiteEditor::TakeSiteChange()
{
    if (QFileInfo::exists(m_draft.Path()) && !m_siteWatch.files().contains(m_draft.Path()))
        m_siteWatch.addPath(m_draft.Path());
    // The editor's own save can set off this signal as well, so the flag comes from
    // ChangedOnDisk() and not from the signal itself.
    m_bSiteChangedOnDisk = m_draft.ChangedOnDisk();
    Q_EMIT Changed();
}
