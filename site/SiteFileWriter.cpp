/*
 * Puts a changed list of panels back into the text of a site file and leaves the other lines
 * alone. The constructor splits the text into lines and indexes its sections once; Text() works on
 * a copy, so it can be called again for other panels or another path. Sections that still have a
 * panel are rewritten in place, the rest are marked and filtered out, and new panels go to the
 * end. No line is inserted or removed before that filtering, so indexes into the original lines
 * hold for the copy too.
 */
#include "SiteFileWriter.h"

#include "PortMap.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace {

const QString kPortKey = QStringLiteral("port");
const QString kProjectKey = QStringLiteral("project");

// A line as the reader sees it.
QString LineText(const QByteArray& line)
{
    // Each line is decoded by itself. Trimming also takes off the '\r' that splitting at '\n'
    // leaves on the lines of a CRLF file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(utf8.decode(line)).trimmed();
}

bool IsBlank(const QByteArray& line)
{
    return LineText(line).isEmpty();
}

bool IsComment(const QByteArray& line)
{
    const QString strLine = LineText(line);
    return strLine.startsWith(u'#') || strLine.startsWith(u';');
}

QByteArray LineEnd(const QByteArray& line)
{
    return line.endsWith('\r') ? QByteArray("\r") : QByteArray();
}

// What follows the '=' of a key line, as written.
QString WrittenValue(const QByteArray& line)
{
    const QString strLine = LineText(line);
    return strLine.mid(strLine.indexOf(u'=') + 1).trimmed();
}

// The value kept as written while it still reaches strTarget from the
// file's new place.
QString PathValue(const QString& strWritten, const QString& strTarget, const QString& strPath)
{
    const QDir folder = QFileInfo(strPath).absoluteDir();
    const QString strAbsolute = QDir::cleanPath(folder.absoluteFilePath(strTarget));
    // Comparing cleaned absolute paths lets another spelling stand: in a site file under /sites,
    // "./a.tvk" still reaches /sites/a.tvk. Saved under /backup it would mean /backup/a.tvk, so
    // the full path is written instead. An empty value is excluded because it would resolve to the
    // folder itself.
    if (!strWritten.isEmpty() && QDir::cleanPath(folder.absoluteFilePath(strWritten)) == strAbsolute)
        return strWritten;
    return CSiteFileWriter::WrittenPath(strAbsolute, strPath);
}

QString PortValue(const CSitePanel& panel, const QString& strWritten, const QString& strPath)
{
    // These are not paths; resolving them against the folder would turn them into one.
    if (CPortMap::PortNumber(panel.m_strPort) != 0 || CPortMap::IsNetworkAddress(panel.m_strPort))
        return panel.m_strPort;
    return PathValue(strWritten, panel.m_strPortToOpen.isEmpty() ? panel.m_strPort : panel.m_strPortToOpen, strPath);
}

// The key line with its value replaced; what stands before the value stays.
QByteArray WithValue(const QByteArray& line, const QString& strValue)
{
    // In "port = COM1" the '=' is at 5 and the value starts at 7, so "port = " is kept. Blanks
    // after the old value are lost, but a closing '\r' is put back.
    qsizetype nValue = line.indexOf('=') + 1;
    while (nValue < line.size() && (line.at(nValue) == ' ' || line.at(nValue) == '\t'))
        ++nValue;
    return line.left(nValue) + strValue.toUtf8() + LineEnd(line);
}

} // namespace

CSiteFileWriter::CSiteFileWriter(const QByteArray& original)
{
    if (original.isEmpty())
        return;
    m_lines = original.split('\n');
    // Text ending in '\n' splits into one empty element too many. It is removed here, and the flag
    // lets Text() restore the newline.
    m_bFinalNewline = original.endsWith('\n');
    if (m_bFinalNewline)
        m_lines.removeLast();
    // The first line decides the line ends of appended sections; existing lines carry their own
    // '\r'.
    m_bCrLf = m_lines.first().endsWith('\r');
    FindSections();
}

// For "[a]", "port = COM1", "project = p.tvk" at the top of the file, the entry under key 1 holds
// header 0, port 1, project 2 and last 2. Comments after the last key line stay outside the
// section.
void CSiteFileWriter::FindSections()
{
    Section* pSection = nullptr;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString strLine = LineText(m_lines.at(i));
        if (strLine.startsWith(u'[') && strLine.endsWith(u']')) {
            // The key i + 1 matches CSitePanel::m_nLine. The pointer into the hash stays usable
            // because the next insertion also replaces it.
            pSection = &m_sections[i + 1];
            pSection->m_nHeader = pSection->m_nLast = i;
            continue;
        }
        const qsizetype nEquals = strLine.indexOf(u'=');
        if (!pSection || nEquals < 0 || IsComment(m_lines.at(i)))
            continue;
        const QString strKey = strLine.left(nEquals).trimmed();
        if (strKey == kPortKey)
            pSection->m_nPort = i;
        else if (strKey == kProjectKey)
            pSection->m_nProject = i;
        pSection->m_nLast = i;
    }
}

QByteArray CSiteFileWriter::Text(const QList<CSitePanel>& panels, const QString& strPath) const
{
    QList<QByteArray> lines = m_lines;
    QSet<int> kept;
    QList<CSitePanel> added;
    for (const CSitePanel& panel : panels) {
        const auto section = m_sections.constFind(panel.m_nLine);
        // A second panel claiming the same line is treated as new, so two panels never rewrite one
        // section.
        if (section == m_sections.cend() || kept.contains(panel.m_nLine)) {
            added << panel;
            continue;
        }
        kept.insert(panel.m_nLine);
        Rewrite(lines, *section, panel, strPath);
    }
    QList<bool> dropped(lines.size(), false);
    for (auto section = m_sections.cbegin(); section != m_sections.cend(); ++section) {
        if (!kept.contains(section.key()))
            Drop(dropped, m_lines, *section);
    }
    QList<QByteArray> written;
    for (int i = 0; i < lines.size(); ++i) {
        if (!dropped.at(i))
            written << lines.at(i);
    }
    const QByteArray lineEnd = m_bCrLf ? QByteArray("\r") : QByteArray();
    for (const CSitePanel& panel : added) {
        // One blank line sets a new section apart, unless the text is empty or already ends in
        // one.
        if (!written.isEmpty() && !IsBlank(written.last()))
            written << lineEnd;
        written << "[" + panel.m_strName.toUtf8() + "]" + lineEnd;
        written << "port = " + PortValue(panel, {}, strPath).toUtf8() + lineEnd;
        written << "project = " + PathValue({}, panel.m_strProject, strPath).toUtf8() + lineEnd;
    }
    QByteArray text = written.join('\n');
    // join() puts nothing after the last line. The original's missing final newline is respected
    // unless a section was appended.
    if (!written.isEmpty() && (m_bFinalNewline || !added.isEmpty()))
        text += '\n';
    return text;
}

void CSiteFileWriter::Rewrite(QList<QByteArray>& lines, const Section& section, const CSitePanel& panel,
                              const QString& strPath) const
{
    QByteArray& header = lines[section.m_nHeader];
    // The name is compared trimmed, so "[ hall ]" stays as written for a panel named "hall".
    // Otherwise only what stands before the bracket survives.
    if (LineText(header).mid(1).chopped(1).trimmed() != panel.m_strName)
        header = header.left(header.indexOf('[')) + "[" + panel.m_strName.toUtf8() + "]" + LineEnd(header);
    if (section.m_nPort >= 0) {
        QByteArray& line = lines[section.m_nPort];
        const QString strWritten = WrittenValue(line);
        const QString strValue = PortValue(panel, strWritten, strPath);
        if (strValue != strWritten)
            line = WithValue(line, strValue);
    }
    if (section.m_nProject >= 0) {
        QByteArray& line = lines[section.m_nProject];
        const QString strWritten = WrittenValue(line);
        const QString strValue = PathValue(strWritten, panel.m_strProject, strPath);
        if (strValue != strWritten)
            line = WithValue(line, strValue);
    }
}

// The section, the comment lines right above it, and the blank lines after
// it (or, at the end of the file, before it), so no gap is left behind.
void CSiteFileWriter::Drop(QList<bool>& dropped, const QList<QByteArray>& lines, const Section& section)
{
    int nFirst = section.m_nHeader;
    while (nFirst > 0 && IsComment(lines.at(nFirst - 1)))
        --nFirst;
    int nEnd = section.m_nLast + 1;
    while (nEnd < lines.size() && IsBlank(lines.at(nEnd)))
        ++nEnd;
    // With nothing left below, the blank lines above would become trailing ones, so they go
    // instead.
    if (nEnd == lines.size()) {
        while (nFirst > 0 && IsBlank(lines.at(nFirst - 1)))
            --nFirst;
    }
    for (int i = nFirst; i < nEnd; ++i)
        dropped[i] = true;
}

QString CSiteFileWriter::WrittenPath(const QString& strAbsolute, const QString& strPath)
{
    const QDir folder = QFileInfo(strPath).absoluteDir();
    const QString strRelative = folder.relativeFilePath(strAbsolute);
    // A file in /sites gives "north/a.tvk" for /sites/north/a.tvk, but "../other/a.tvk" for
    // /other/a.tvk, which is therefore written in full. Testing for "../" and not just ".." keeps
    // a folder whose name begins with two dots relative.
    if (QDir::isAbsolutePath(strRelative) || strRelative == QStringLiteral("..")
        || strRelative.startsWith(QStringLiteral("../")))
        return strAbsolute;
    return strRelative;
}
