#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Project files and texts for the tests that drive delva-cli's file commands.
class CCliProjects
{
public:
    // A sample .tvk file of tests/fixtures/tvk.
    static QString Fixture(const char* pszName);
    // The default project with a Chinese command on key 07 and both commands
    // of key 21 set, as an installer would edit its exported text.
    static QByteArray EditedProjectText();
    // The text with one field of one record set to strValue.
    static QByteArray WithField(QByteArray text, int nRecord, const char* pszField, const QByteArray& strValue);
    // The lines a "lines" listing shows, without their numbers.
    static QList<QByteArray> ListedLines(const QByteArray& listing);
};
