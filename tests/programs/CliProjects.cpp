/*
 * Makes project texts by exporting a sample with the real program and replacing single fields in
 * the result.
 */
#include "CliProjects.h"

#include "CliRun.h"

#include <QDir>

QString CCliProjects::Fixture(const char* pszName)
{
    return QDir(QStringLiteral(DELVA_TVK_FIXTURES)).filePath(QString::fromUtf8(pszName));
}

QByteArray CCliProjects::EditedProjectText()
{
    QByteArray text = CCliRun::Run({QStringLiteral("export"), Fixture("default.tvk")}).m_strOut;
    text = WithField(text, 7, "command", "\"开灯\"");
    text = WithField(text, 21, "command", "\"DN\"");
    return WithField(text, 21, "command2", "\"UP\"");
}

QByteArray CCliProjects::WithField(QByteArray text, int nRecord, const char* pszField, const QByteArray& strValue)
{
    const qsizetype nSection = text.indexOf("[record " + QByteArray::number(nRecord) + "]\n");
    // The search starts at the record's heading, so earlier records are passed over, and the " ="
    // keeps "command" from matching "command2". Both record and field must be present.
    const qsizetype nField = text.indexOf("\n" + QByteArray(pszField) + " =", nSection) + 1;
    const qsizetype nEnd = text.indexOf('\n', nField);
    return text.replace(nField, nEnd - nField, QByteArray(pszField) + " = " + strValue);
}

QList<QByteArray> CCliProjects::ListedLines(const QByteArray& listing)
{
    QList<QByteArray> lines;
    for (const QByteArray& row : listing.split('\n')) {
        // Searching from index 1 passes over one leading space: " 7 UP" and "12 UP" both give
        // "UP".
        if (!row.isEmpty())
            lines << row.mid(row.indexOf(' ', 1) + 1);
    }
    return lines;
}
