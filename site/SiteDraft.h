#pragma once

#include "FileSave.h"
#include "SiteFile.h"
#include "SiteFileWriter.h"

#include <QList>
#include <QString>

#include <optional>

// A site as the window edits it: its panels, the file they came from (none
// for a new site) and whether they have changed since it was opened or
// saved. An edit that would leave a file the reader refuses is refused
// before it is made; a save writes through CSiteFileWriter, so the file
// keeps what people wrote around the panels.
class CSiteDraft
{
public:
    // Why an edit or a save is refused, for CSiteText to word.
    struct Fault
    {
        enum class Kind {
            NameEmpty,
            NameInvalid,
            NameTaken,    // m_strName: the name
            PortEmpty,
            PortInvalid,
            PortTaken,    // m_strName: the panel that has the port
            ProjectEmpty,
            WouldBeInvalid, // m_strReaderText: the reader's own words, if any
            WriteFailed,  // m_saved: the write's result
        };
        Kind m_kind = Kind::WouldBeInvalid;
        QString m_strName;
        QString m_strReaderText;
        CFileSave::Result m_saved;
    };

    // Reads the site at strPath; false, with error set, when it cannot be
    // used (the draft is then unchanged).
    bool Open(const QString& strPath, CSiteFileError& error);

    // Empty until a new site is first saved.
    const QString& Path() const { return m_strPath; }
    const QList<CSitePanel>& Panels() const { return m_panels; }
    bool IsModified() const { return m_bModified; }

    // A panel named and placed as the user gave it: strPort a COMn, a
    // device path (a relative one from the site's folder, or the current
    // folder for a new site) or a network address; strProject absolute
    // (empty when none was given).
    // nRow's panel, when it replaces one, keeps its section of the file.
    CSitePanel MakePanel(const QString& strName, const QString& strPort, const QString& strProject,
                         int nRow = -1) const;
    // Why panel may not be added (nRow -1) or take nRow's place; nothing
    // when it may.
    std::optional<Fault> Refusal(const CSitePanel& panel, int nRow) const;
    void Add(const CSitePanel& panel);
    void Replace(int nRow, const CSitePanel& panel);
    void Remove(int nRow);

    // The file's text, to be written at strPath.
    QByteArray Text(const QString& strPath) const;
    // Writes the site to strPath through CFileSave, once its text reads back
    // as these panels; why not when it fails (an earlier file then stays as
    // it was).
    std::optional<Fault> Save(const QString& strPath);
    // Whether the file holds other bytes than this draft last read from it
    // or wrote to it: another program or another window wrote it since. A
    // file that is gone has nothing to lose.
    bool ChangedOnDisk() const;

private:
    // The path the site's relative paths are written against.
    QString PlacePath() const;
    std::optional<Fault> NameRefusal(const QString& strName, int nRow) const;
    std::optional<Fault> PortRefusal(const QString& strPort) const;
    // The reader's refusal of the text the panels would be written as.
    std::optional<Fault> ReadBackRefusal(const QList<CSitePanel>& panels, const QString& strPath,
                                         QList<CSitePanel>* pReadBack = nullptr) const;

    QString m_strPath;
    CSiteFileWriter m_writer;
    // The file's bytes as last read or written here.
    QByteArray m_fileText;
    QList<CSitePanel> m_panels;
    bool m_bModified = false;
};
