/*
 * Loads, saves and imports projects for the command line, with "-" standing for standard input or
 * output. Named files go straight to CProjectFile, while the standard streams pass through a
 * memory buffer, so that the same reader and writer serve both. Text for Import comes from
 * ReadText, which limits its size. Each failure is printed through the session at the place where
 * it is found, and the caller gets an empty optional or false and need not report it again.
 */
#include "CliProjectFile.h"

#include "BoundedRead.h"
#include "CliSession.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ProjectText.h"
#include "VisibleText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Save uses this test as well, where the same "-" means standard output.
bool IsStandardInput(const QString& strPath)
{
    return strPath == QLatin1String(CCliProjectFile::kStandardInput);
}

// For messages only: the result is not a path that can be opened.
QString SourceName(const QString& strPath)
{
    return IsStandardInput(strPath) ? QStringLiteral("(standard input)") : QDir::toNativeSeparators(strPath);
}

} // namespace

// For callers that do not need the raw bytes; they are read into a local and dropped.
std::optional<CProject> CCliProjectFile::Load(CCliSession& session, const QString& strPath)
{
    QByteArray bytes;
    return Load(session, strPath, bytes);
}

std::optional<CProject> CCliProjectFile::Load(CCliSession& session, const QString& strPath, QByteArray& bytes)
{
    CProject project;
    if (IsStandardInput(strPath)) {
        // One byte past the limit lets Read tell a project that is too large.
        const std::optional<QByteArray> read = ReadText(session, strPath, CProject::kLargestSize + 1);
        if (!read)
            return std::nullopt;
        // Stored before parsing, so the caller's bytes are filled even when the project then turns
        // out to be unreadable.
        bytes = *read;
        // The buffer works on the caller's array without copying it, so bytes must not change
        // while Read runs.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CProjectResult result = CProjectFile::Read(buffer, project);
        // Read is given a device and no name, so the name for the message is put in here.
        result.m_strFile = SourceName(strPath);
        if (!result.Succeeded()) {
            session.PrintError(CProjectResultText::Message(result, CLanguageState::Current()));
            return std::nullopt;
        }
        return project;
    }
    const CProjectResult result = CProjectFile::LoadProject(strPath, project, bytes);
    if (!result.Succeeded()) {
        session.PrintError(CProjectResultText::Message(result, CLanguageState::Current()));
        return std::nullopt;
    }
    return project;
}

bool CCliProjectFile::Save(CCliSession& session, const QString& strPath, const CProject& project)
{
    if (IsStandardInput(strPath))
        return WriteToStandardOutput(session, project);
    const CProjectResult result = CProjectFile::SaveProject(strPath, project);
    if (!result.Succeeded())
        session.PrintError(CProjectResultText::Message(result, CLanguageState::Current()));
    return result.Succeeded();
}

bool CCliProjectFile::WriteToStandardOutput(CCliSession& session, const CProject& project)
{
    // The project is written to memory first. If Write fails, nothing has reached standard output,
    // and a reader at the other end of a pipe gets no half project from that failure.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    const CProjectResult result = CProjectFile::Write(written, project);
    if (!result.Succeeded()) {
        session.PrintError(CProjectResultText::Message(result, CLanguageState::Current()));
        return false;
    }
    // An output error, such as a closed pipe, is reported separately from a project that could not
    // be written.
    if (session.PrintBytes(written.data()))
        return true;
    session.PrintError(session.OutputFailure());
    return false;
}

std::optional<QByteArray> CCliProjectFile::ReadText(CCliSession& session, const QString& strPath)
{
    return ReadText(session, strPath, CProject::kLargestSize + 1);
}

std::optional<QByteArray> CCliProjectFile::ReadText(CCliSession& session, const QString& strPath, qint64 nMost)
{
    const bool bStandardInput = IsStandardInput(strPath);
    // Standard input gets a QFile without a name, which is then opened on the existing stdin
    // stream; closing that QFile leaves stdin itself open.
    QFile file(bStandardInput ? QString() : strPath);
    const bool bOpened = bStandardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    // One byte past the limit tells a text that is too large from one that
    // just fits; an endless pipe is never read further than that.
    QByteArray text;
    // An unopened file is not read, and its open error stays in place for the message below.
    if (bOpened)
        text = CBoundedRead::ReadAtMost(file, nMost);
    // Covers a failed open and a read that broke off: text read before an error is discarded and
    // not passed on as if it were whole.
    if (!bOpened || file.error() != QFileDevice::NoError) {
        session.PrintError(QStringLiteral("Cannot read the project text: %1\n%2")
                               .arg(file.errorString(), SourceName(strPath)));
        return std::nullopt;
    }
    // The limit itself is allowed, one byte more is not. A caller that passes an nMost at or below
    // the limit gets the text cut there, without this message.
    if (text.size() > CProject::kLargestSize) {
        session.PrintError(CLanguageState::Current().LoadText(CInterfaceText::ProjectTextTooLarge)
                           + QLatin1Char('\n') + SourceName(strPath));
        return std::nullopt;
    }
    return text;
}

std::optional<CProject> CCliProjectFile::Import(CCliSession& session, const QByteArray& text,
                                                const QString& strSource)
{
    CProject project;
    // The project is filled in place and handed out only when the import succeeded.
    const CProjectTextResult result = CProjectText::Import(text, project);
    if (!result.Succeeded()) {
        // The message is brought to one line before the source name is added, so that the name
        // stands on a line of its own.
        session.PrintError(CVisibleText::OneLine(CProjectResultText::Message(result, CLanguageState::Current())) + QLatin1Char('\n')
                           + SourceName(strSource));
        return std::nullopt;
    }
    return project;
}
