#pragma once

#include "Project.h"
#include "ProjectResult.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

class CLanguageState;

// The project the window shows and edits: the keys' records and the label
// font and colour, with what was last opened or saved beside it, the file
// it belongs to and the edits that can be undone. The keys paint from it
// and hand edited records back to it, Open, Save and Upload take and replace
// it. It knows whether the user has changed anything since the last Open or
// Save, so that only then is there something to lose, and says when that,
// the project or its file changes (Changed); the window only shows it.
class CProjectDocument : public QObject
{
    Q_OBJECT

public:
    // What an unsaved project is called, and proposed as when first saved.
    static inline const QString kDefaultName = QStringLiteral("default.tvk");
    // How many edits back Undo reaches.
    static constexpr size_t kUndoLimit = 100;

    const CProject& Project() const { return m_project; }
    // The record of the key at this position in panel order.
    const CKeyRecord& Key(int nIndex) const;

    // Every change the user makes to the project comes through Change: the
    // key dialog's record (ReplaceKey), the label font and colour, a command
    // taken from the panel. A change the user could tell from the project
    // before can be undone; one only the program could tell (a field the
    // dialog normalises) is taken without an undo step.
    void Change(const CProject& changed);
    void ReplaceKey(int nIndex, const CKeyRecord& record);
    void SetKeyLabelFont(const CLogFont& font, ColorRef colour);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    void Undo();
    void Redo();

    // The keys as the window starts, in no file yet, nothing to undo.
    void New();
    // Reads the project file into the keys and the label font; a file that
    // is rejected changes nothing. The file becomes the project's.
    CProjectResult Open(const QString& strPath);
    // Saves with the labels the language decides, and on success takes that
    // as what was saved and the file as the project's.
    CProjectResult Save(const QString& strPath, const CLanguageState& language);

    // The project's file; empty until it is opened or saved.
    const QString& FilePath() const { return m_strPath; }
    // Its name, or kDefaultName for a project in no file yet.
    QString DisplayName() const;
    // Another program wrote or replaced the project's file since it was
    // opened or saved here (a file since removed counts as unchanged: saving
    // loses nothing).
    bool ChangedOnDisk() const;

    // The user could tell the project from the one last opened or saved (at
    // start, the keys as created). What no edit of the user reaches, such as
    // the language's labels or a field the key dialog normalises, does not
    // count.
    bool IsModified() const;

Q_SIGNALS:
    // The project, its file or whether it is modified changed.
    void Changed();

private:
    struct DiskStamp
    {
        QDateTime modified;
        qint64 nSize = -1;
        friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
    };
    static DiskStamp StampOf(const QString& strPath);
    void TakeFile(const QString& strPath, const CProject& stored);

    CProject m_project;
    CProject m_stored;
    QString m_strPath;
    DiskStamp m_stamp;
    std::vector<CProject> m_undo;
    std::vector<CProject> m_redo;
};
