#include "ReportCommand.h"

#include "BoundedRead.h"
#include "CliProjectFile.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "LanguageState.h"
#include "ReportDocument.h"
#include "ReportOptions.h"
#include "SaveFailureText.h"
#include "SiteFile.h"
#include "SiteReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

const QString kOutput = QStringLiteral("output");
const QString kPage = QStringLiteral("page");
const QString kLang = QStringLiteral("lang");
const QString kResults = QStringLiteral("results");
const QString kSiteSuffix = QStringLiteral("site");
// For a pipe to a printer: "-o - | lp".
const QString kStandardOutput = QStringLiteral("-");
// A results file is a few hundred bytes a panel.
constexpr qint64 kLargestResults = 16 * 1024 * 1024;

std::optional<CReportOptions> ChosenOptions(const QCommandLineParser& parser, CCliSession& session)
{
    CReportOptions options;
    const QString strPage = parser.value(kPage).toLower();
    if (strPage == QLatin1String("letter"))
        options.m_pageSize = QPageSize::Letter;
    else if (!strPage.isEmpty() && strPage != QLatin1String("a4")) {
        session.PrintError(QStringLiteral("--page takes a4 or letter, not '%1'.").arg(parser.value(kPage)));
        return std::nullopt;
    }
    const QString strLang = parser.value(kLang).toLower();
    if (!strLang.isEmpty() && strLang != QLatin1String("zh") && strLang != QLatin1String("en")) {
        session.PrintError(QStringLiteral("--lang takes zh or en, not '%1'.").arg(parser.value(kLang)));
        return std::nullopt;
    }
    options.m_bChinese = strLang == QLatin1String("zh");
    return options;
}

std::optional<CProjectReport::Source> LoadSource(CCliSession& session, const QString& strPath)
{
    CProjectReport::Source source;
    std::optional<CProject> project = CCliProjectFile::Load(session, strPath, source.m_fileBytes);
    if (!project)
        return std::nullopt;
    source.m_project = *project;
    source.m_strFileName = QDir::toNativeSeparators(strPath);
    return source;
}

// The last result of each panel by name, as "site --json" wrote them, the
// result worded in the report's language.
std::optional<QHash<QString, QString>> LoadResults(CCliSession& session, const QString& strPath, bool bChinese)
{
    QFile file(strPath);
    QString strReason;
    std::optional<CSiteReport> report;
    if (file.open(QIODevice::ReadOnly))
        report = CSiteReport::FromJson(CBoundedRead::ReadAtMost(file, kLargestResults), strReason);
    else
        strReason = file.errorString();
    if (!report) {
        session.PrintError(QStringLiteral("Cannot read the results: %1\n%2")
                               .arg(strReason, QDir::toNativeSeparators(strPath)));
        return std::nullopt;
    }
    CLanguageState language;
    if (bChinese)
        language.SwitchToChinese();
    return report->LastResults(language);
}

int Saved(CCliSession& session, const QString& strPath, const QByteArray& pdf)
{
    if (strPath == kStandardOutput) {
        if (session.PrintBytes(pdf))
            return kExitAnswered;
        session.PrintError(session.OutputFailure());
        return kExitUsage;
    }
    const CFileSave::Result saved = CFileSave::Save(strPath, pdf);
    if (saved.Succeeded())
        return kExitAnswered;
    session.PrintError(CSaveFailureText::Message(saved, QStringLiteral("the report"), strPath,
                                                 QStringLiteral("; give - for standard output")));
    return kExitUsage;
}

int ProjectReport(const QCommandLineParser& parser, CCliSession& session, const QString& strPath,
                  const CReportOptions& options)
{
    const std::optional<CProjectReport::Source> source = LoadSource(session, strPath);
    if (!source)
        return kExitUsage;
    return Saved(session, parser.value(kOutput), CReportDocument::Project(*source, options));
}

int SiteReport(const QCommandLineParser& parser, CCliSession& session, const QString& strPath,
               const CReportOptions& options)
{
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strPath, error);
    if (panels.isEmpty()) {
        session.PrintError(error.Message() + QLatin1Char('\n') + QDir::toNativeSeparators(strPath));
        return kExitUsage;
    }
    QHash<QString, QString> results;
    if (parser.isSet(kResults)) {
        const std::optional<QHash<QString, QString>> loaded = LoadResults(session, parser.value(kResults), options.m_bChinese);
        if (!loaded)
            return kExitUsage;
        results = *loaded;
    }
    const std::optional<CSiteReportSources> sources = CSiteReportSources::Gather(
        panels, results, [&session](const QString& strProject) { return LoadSource(session, strProject); });
    if (!sources)
        return kExitUsage;
    return Saved(session, parser.value(kOutput),
                 CReportDocument::Site(QDir::toNativeSeparators(strPath), *sources, options));
}

} // namespace

QString CReportCommand::Name() const
{
    return QStringLiteral("report");
}

QString CReportCommand::Summary() const
{
    return QStringLiteral("Write a printable PDF report of a project file or of a site file.");
}

QList<QCommandLineOption> CReportCommand::Options() const
{
    return {
        {{QStringLiteral("o"), kOutput}, QStringLiteral("Write the PDF to <file> (required; - for standard output)."), QStringLiteral("file")},
        {kPage, QStringLiteral("Paper: a4 (the default) or letter."), QStringLiteral("size")},
        {kLang, QStringLiteral("Language of the report: en (the default) or zh."), QStringLiteral("language")},
        {kResults,
         QStringLiteral("For a site: show each panel's last result from <file>, as 'site --json' wrote it."),
         QStringLiteral("file")},
    };
}

QStringList CReportCommand::Arguments() const
{
    return {QStringLiteral("FILE.tvk|SITE.site")};
}

int CReportCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strPath = Argument(parser, 0);
    const bool bSite = QFileInfo(strPath).suffix().compare(kSiteSuffix, Qt::CaseInsensitive) == 0;
    if (parser.value(kOutput).isEmpty()) {
        session.PrintError(QStringLiteral("report needs -o FILE.pdf."));
        return kExitUsage;
    }
    if (!bSite && parser.isSet(kResults)) {
        session.PrintError(QStringLiteral("--results is for a site file's report."));
        return kExitUsage;
    }
    const std::optional<CReportOptions> options = ChosenOptions(parser, session);
    if (!options)
        return kExitUsage;
    return bSite ? SiteReport(parser, session, strPath, *options)
                 : ProjectReport(parser, session, strPath, *options);
}
