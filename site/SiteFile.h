#pragma once

#include "FileOpen.h"

#include <QList>
#include <QString>

class QIODevice;

// One panel of a site: a section of the site file.
struct CSitePanel
{
    QString m_strName;
    // Whatever names a port, as written: "COM1", a device path, or a network
    // port.
    QString m_strPort;
    // What is opened: the port, but a relative device path made absolute by
    // Load().
    QString m_strPortToOpen;
    // As written in the file; Load() makes it absolute.
    QString m_strProject;
    // 1-based line of the panel's section, and of its port.
    int m_nLine = 0;
    int m_nPortLine = 0;
};

// The first thing wrong with a site file, and its line (0 when the fault is
// the file as a whole).
struct CSiteFileError
{
    int m_nLine = 0;
    QString m_strText;
    // The window's open found a device or a pipe, not a regular file; what
    // it tells the user is worded at the top (CSiteText::FileError).
    bool m_bNotRegularFile = false;

    bool IsError() const { return m_bNotRegularFile || !m_strText.isEmpty(); }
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
// line would mix their exchanges, whatever names they give it.
class CSiteFile
{
public:
    // Larger files are no site file; reading stops there.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // The panels in the order of the file; an empty list and error set on
    // the first fault.
    // Reads a file, pipe or FIFO to its end (or the size limit).
    static QList<CSitePanel> Read(QIODevice& device, CSiteFileError& error);
    static QList<CSitePanel> Parse(const QByteArray& text, CSiteFileError& error);
    // Reads the file, resolves each relative project and device path against
    // the file's folder, and refuses two panels whose ports reach one device
    // (a path and a link to it, COM1 and the device it stands for).
    static QList<CSitePanel> Load(const QString& strPath, CSiteFileError& error);
    // The bytes of the file at strPath (at most kMaxBytes + 1); empty, with
    // error set, when it cannot be read.
    // The window accepts only a regular file, which it never waits for.
    static QByteArray ReadFile(const QString& strPath, CSiteFileError& error,
                               CFileOpen::Accept accept = CFileOpen::Accept::AnyInput);
    // Load() on text already read: strPath's folder resolves the relative
    // paths, and the file need not exist.
    static QList<CSitePanel> FromText(const QByteArray& text, const QString& strPath, CSiteFileError& error);
};
