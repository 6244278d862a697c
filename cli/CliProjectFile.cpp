#include "CliProjectFile.h"

#include "BoundedRead.h"
#include "CliSession.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "ProjectFile.h"
#include "ProjectText.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool IsStandardInput(const QString& strPath)
{
    return strPath == QLatin1String(CCliProjectFile::kStandardInput);
}

QString SourceName(const QString& strPath)
{
    return IsStandardInput(strPath) ? QStringLiteral("(standard input)") : QDir::toNativeSeparators(strPath);
}

} // namespace

std::optional<CProject> CCliProjectFile::Load(CCliSession& session, const QString& strPath)
{
    CProject project;
    const CProjectResult result = CProjectFile::LoadProject(strPath, project);
    if (!result.Succeeded()) {
        session.PrintError(result.Message());
        return std::nullopt;
    }
    return project;
}

std::optional<CProject> CCliProjectFile::Load(CCliSession& session, const QString& strPath, QByteArray& bytes)
{
    CProject project;
    const CProjectResult result = CProjectFile::LoadProject(strPath, project, bytes);
    if (!result.Succeeded()) {
        session.PrintError(result.Message());
        return std::nullopt;
    }
    return project;
}

bool CCliProjectFile::Save(CCliSession& session, const QString& strPath, const CProject& project)
{
    const CProjectResult result = CProjectFile::SaveProject(strPath, project);
    if (!result.Succeeded())
        session.PrintError(result.Message());
    return result.Succeeded();
}

std::optional<QByteArray> CCliProjectFile::ReadText(CCliSession& session, const QString& strPath)
{
    const bool bStandardInput = IsStandardInput(strPath);
    QFile file(bStandardInput ? QString() : strPath);
    const bool bOpened = bStandardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    // One byte past the limit tells a text that is too large from one that
    // just fits; an endless pipe is never read further than that.
    QByteArray text;
    if (bOpened)
        text = CBoundedRead::ReadAtMost(file, CProject::kLargestSize + 1);
    if (!bOpened || file.error() != QFileDevice::NoError) {
        session.PrintError(QStringLiteral("Cannot read the project text: %1\n%2")
                               .arg(file.errorString(), SourceName(strPath)));
        return std::nullopt;
    }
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
    const CProjectTextResult result = CProjectText::Import(text, project);
    if (!result.Succeeded()) {
        session.PrintError(result.Message() + QLatin1Char('\n') + SourceName(strSource));
        return std::nullopt;
    }
    return project;
}
