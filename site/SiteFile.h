#pragma once

#include <QList>
#include <QString>

class QIODevice;

// One panel of a site: a section of the site file.
struct CSitePanel
{
    QString m_strName;
    // Whatever names a port: "COM1", a device path, or a network port.
    QString m_strPort;
    // As written in the file; Load() makes it absolute.
    QString m_strProject;
    // 1-based line of the panel's section.
    int m_nLine = 0;
};

// The first thing wrong with a site file, and its line (0 when the fault is
// the file as a whole).
struct CSiteFileError
{
    int m_nLine = 0;
    QString m_strText;

    // "Line 7 of the site file: ..." or, for the file as a whole, the text.
    QString Message() const;
};

// A site file: one section a panel, each naming its port and its project.
//
//     # first floor
//     [room-101]
//     port = /dev/ttyUSB0
//     project = classroom.tvk
//
// Blank lines and lines starting with '#' or ';' are ignored. Every panel
// needs both keys, and no two panels may share a port: two uploads on one
// line would mix their exchanges.
class CSiteFile
{
public:
    // Larger files are no site file; reading stops there.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // The panels in the order of the file; an empty list and error set on
    // the first fault.
    static QList<CSitePanel> Read(QIODevice& device, CSiteFileError& error);
    // Reads the file and resolves each project against the file's folder.
    static QList<CSitePanel> Load(const QString& strPath, CSiteFileError& error);
};
