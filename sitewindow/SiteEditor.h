#pragma once

#include "SiteDraft.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <functional>

class CLanguageState;
class CSiteTableModel;

// The site window's edits: panels added, changed and removed in the window's
// table, and the site saved to its file. A panel's name, port and project
// are asked in one dialog (CSitePanelDlg), which refuses, saying why, an
// edit the site file's reader would refuse. The site file and the panels'
// projects are watched: a project saved meanwhile (from the panel window, or
// anywhere else) marks its rows changed on disk until their next upload, and
// a site file written by another program or window is told before a save
// writes over it.
class CSiteEditor : public QObject
{
    Q_OBJECT

public:
    // fnBusy: whether a run goes on, during which the rows stay as they are.
    CSiteEditor(const CLanguageState& language, CSiteDraft draft, CSiteTableModel& model,
                std::function<bool()> fnBusy, QObject* pParent = nullptr);

    const CSiteDraft& Draft() const { return m_draft; }
    // Another program or window wrote the site file since it was read or
    // saved here.
    bool SiteChangedOnDisk() const { return m_bSiteChangedOnDisk; }

    void AddPanel();
    void EditPanel(int nRow);
    // rows in any order.
    void RemovePanels(QList<int> rows);
    // Save to the site's file (Save As for a new site); false when nothing
    // was written. A file written elsewhere since is not saved over unasked.
    bool Save();
    bool SaveAs();
    // Before the site goes: asks whether to save unsaved edits. False when
    // the user cancels or the save failed.
    bool MayClose();

Q_SIGNALS:
    // The panels, the file, whether they are saved or whether the file was
    // written elsewhere changed.
    void Changed();

private:
    // The panel the user gave, nRow's as the first answers; nothing when
    // the user cancels.
    std::optional<CSitePanel> AskPanel(int nRow) const;
    bool SaveTo(const QString& strPath);
    // False when strPath is the site's file and was written elsewhere since,
    // and the user keeps it (Cancel) or takes it back (Discard: read again).
    bool MaySaveOver(const QString& strPath);
    void Reload();
    // The draft changed: its files are watched anew, and Changed emitted.
    void TakeEdit();
    void WatchProjects();
    void TakeProjectChange(const QString& strProject);
    void WatchSite();
    void TakeSiteChange();

    const CLanguageState& m_language;
    CSiteDraft m_draft;
    CSiteTableModel& m_model;
    std::function<bool()> m_fnBusy;
    QFileSystemWatcher m_projectWatch;
    QFileSystemWatcher m_siteWatch;
    bool m_bSiteChangedOnDisk = false;
};
