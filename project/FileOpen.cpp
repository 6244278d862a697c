/*
 * Opens a QFile read-only by its own name or, for regular files only, through a handle that
 * CNoWaitOpen has opened, and turns a refusal into a Fault, with the system's reason where there
 * is one.
 */
#include "FileOpen.h"

#include "NoWaitOpen.h"

#include <QFile>

namespace {

using Result = CFileOpen::Result;
using Fault = CFileOpen::Fault;

Result CannotOpen(const QString& strReason)
{
    return {Fault::CannotOpen, strReason};
}

Result OpenRegularFile(QFile& file)
{
    const CNoWaitOpen::Result opened = CNoWaitOpen::RegularFile(file.fileName());
    switch (opened.m_outcome) {
    case CNoWaitOpen::Outcome::NotRegularFile: return {Fault::NotRegularFile, {}};
    case CNoWaitOpen::Outcome::Failed: return CannotOpen(opened.m_strReason);
    case CNoWaitOpen::Outcome::Opened: break;
    }
    // Once this succeeds the file closes the handle itself; until then the handle is ours, so the
    // failure path closes it.
    if (!file.open(opened.m_nHandle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        CNoWaitOpen::Close(opened.m_nHandle);
        return CannotOpen(file.errorString());
    }
    return {};
}

} // namespace

CFileOpen::Result CFileOpen::ForReading(QFile& file, Accept accept)
{
    if (accept == Accept::RegularFileOnly)
        return OpenRegularFile(file);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen(file.errorString());
    return {};
}
