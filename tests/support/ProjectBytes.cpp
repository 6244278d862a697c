/*
 * Writes a project into a memory buffer through CProjectFile and returns the bytes.
 */
#include "ProjectBytes.h"

#include "ProjectFile.h"

#include <QBuffer>

QByteArray CProjectBytes::Of(const CProject& project)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool bWritten = CProjectFile::Write(buffer, project).Succeeded();
    Q_ASSERT(bWritten);
    // Builds without assertions would otherwise warn of an unused variable.
    Q_UNUSED(bWritten);
    return buffer.data();
}
