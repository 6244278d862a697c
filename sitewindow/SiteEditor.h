#pragma once

#include "SiteDraft.h"

#include <QObject>

#include <functional>

class CLanguageState;
class CSiteTableModel;

// The site window's edits: panels added, changed and removed in the window's
// table, and the site saved to its file. A panel's name, port and project
// are asked in one dialog (CSitePanelDlg), which refuses, saying why, an
// edit the site file's reader would refuse.
class CSiteEditor : public QObject
{
    Q_OBJECT

public:
    // fnBusy: whether a run goes on, during which the rows stay as they are.
    CSiteEditor(const CLanguageState& language, CSiteDraft draft, CSiteTableModel& model,
                std::function<bool()> fnBusy, QObject* pParent = nullptr);

    const CSiteDraft& Draft() const { return m_draft; }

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
    // The panels, the file or whether they are saved changed.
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

    const CLanguageState& m_language;
    CSiteDraft m_draft;
    CSiteTableModel& m_model;
    std::function<bool()> m_fnBusy;
};
