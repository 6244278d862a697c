#pragma once

#include "SiteFile.h"
#include "SiteFileWriter.h"

#include <QList>
#include <QString>

#include <optional>

class CLanguageState;

// A site as the window edits it: its panels, the file they came from (none
// for a new site) and whether they have changed since it was opened or
// saved. An edit that would leave a file the reader refuses is refused
// before it is made; a save writes through CSiteFileWriter, so the file
// keeps what people wrote around the panels.
class CSiteDraft
{
public:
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
    // Why panel may not be added (nRow -1) or take nRow's place, in the
    // interface language; nothing when it may.
    std::optional<QString> Refusal(const CSitePanel& panel, int nRow, const CLanguageState& language) const;
    void Add(const CSitePanel& panel);
    void Replace(int nRow, const CSitePanel& panel);
    void Remove(int nRow);

    // The file's text, to be written at strPath.
    QByteArray Text(const QString& strPath) const;
    // Writes the site to strPath through CFileSave, once its text reads back
    // as these panels; why not, in the interface language, when it fails
    // (an earlier file then stays as it was).
    std::optional<QString> Save(const QString& strPath, const CLanguageState& language);
    // Whether the file holds other bytes than this draft last read from it
    // or wrote to it: another program or another window wrote it since. A
    // file that is gone has nothing to lose.
    bool ChangedOnDisk() const;

private:
    // The path the site's relative paths are written against.
    QString PlacePath() const;
    std::optional<QString> NameRefusal(const QString& strName, int nRow, const CLanguageState& language) const;
    std::optional<QString> PortRefusal(const QString& strPort, const CLanguageState& language) const;
    // The reader's refusal of the text the panels would be written as.
    std::optional<QString> ReadBackRefusal(const QList<CSitePanel>& panels, const QString& strPath,
                                           const CLanguageState& language,
                                           QList<CSitePanel>* pReadBack = nullptr) const;

    QString m_strPath;
    CSiteFileWriter m_writer;
    // The file's bytes as last read or written here.
    QByteArray m_fileText;
    QList<CSitePanel> m_panels;
    bool m_bModified = false;
};
