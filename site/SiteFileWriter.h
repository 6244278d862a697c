#pragma once

#include "SiteFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Writes a site's panels back into the text of the site file they were read
// from, so that what people wrote around them stays: the lines of a panel
// left as it was are kept byte for byte, with every comment and blank line;
// a changed name, port or project rewrites that line alone; a removed panel
// takes its lines with it, and the comment lines right above its section; a
// new panel is appended as a section of its own.
class CSiteFileWriter
{
public:
    // original: the text the panels were read from; empty for a new site.
    explicit CSiteFileWriter(const QByteArray& original = {});

    // The file's text for panels, to be written at strPath. A panel's
    // m_nLine names its section in the original text; a panel with no
    // section there is new. m_strProject (and m_strPortToOpen of a device)
    // is absolute: a value whose written form still reaches it is kept as
    // written, any other is written by WrittenPath.
    QByteArray Text(const QList<CSitePanel>& panels, const QString& strPath) const;

    // How a path is written in a site file at strPath: relative to the
    // file's folder when it lies below it, absolute otherwise.
    static QString WrittenPath(const QString& strAbsolute, const QString& strPath);

private:
    // Where a section's lines are, as 0-based indexes into m_lines.
    struct Section
    {
        int m_nHeader = -1;
        int m_nPort = -1;
        int m_nProject = -1;
        int m_nLast = -1;
    };

    void FindSections();
    void Rewrite(QList<QByteArray>& lines, const Section& section, const CSitePanel& panel,
                 const QString& strPath) const;
    static void Drop(QList<bool>& dropped, const QList<QByteArray>& lines, const Section& section);

    QList<QByteArray> m_lines;
    bool m_bFinalNewline = false;
    bool m_bCrLf = false;
    // By the 1-based line of their header.
    QHash<int, Section> m_sections;
};
