/*
 * Writes a PDF report of a project or of a site and sends it to a file or to standard output. Run
 * checks the output and the options before it reads any input, then tells the two kinds apart: by
 * suffix for a named file, by content for standard input, which has no name to go by. A project
 * becomes one source; a site becomes its panels, their last results if given, and the sources
 * gathered through LoadSource. Both end in Saved, which makes the exit status from the outcome of
 * the write.
 */
#include "ReportCommand.h"

#include "BoundedRead.h"
#include "CliProjectFile.h"
#include "CliSession.h"
#include "CliSiteFile.h"
#include "CliStreams.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "LanguageState.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ReportDocument.h"
#include "ReportOptions.h"
#include "SaveFailureText.h"
#include "SiteFile.h"
#include "SiteReport.h"
#include "SiteText.h"
#include "VisibleText.h"

#include <QBuffer>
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
// Without the dot, as QFileInfo::suffix returns it.
const QString kSiteSuffix = QStringLiteral("site");
// For a pipe to a printer: "-o - | lp".
const QString kStandardOutput = QStringLiteral("-");
// A results file is a few hundred bytes a panel.
constexpr qint64 kLargestResults = 16 * 1024 * 1024;

// An empty return means the usage error has been reported already, so the caller only has to
// return the usage status.
std::optional<CReportOptions> ChosenOptions(const QCommandLineParser& parser, CCliSession& session)
{
    CReportOptions options;
    // Lower case is for the comparison only, so "Letter" and "A4" are accepted; the error message
    // quotes what was typed.
    const QString strPage = parser.value(kPage).toLower();
    if (strPage == QLatin1String("letter"))
        options.m_pageSize = QPageSize::Letter;
    else if (!strPage.isEmpty() && strPage != QLatin1String("a4")) {
        session.UsageError(QStringLiteral("--page takes a4 or letter, not '%1'")
                               .arg(CVisibleText::OneLine(parser.value(kPage))));
        return std::nullopt;
    }
    const QString strLang = parser.value(kLang).toLower();
    if (!strLang.isEmpty() && strLang != QLatin1String("zh") && strLang != QLatin1String("en")) {
        session.UsageError(QStringLiteral("--lang takes zh or en, not '%1'")
                               .arg(CVisibleText::OneLine(parser.value(kLang))));
        return std::nullopt;
    }
    // True for zh alone; en and no choice at all both give an English report.
    options.m_bChinese = strLang == QLatin1String("zh");
    return options;
}

std::optional<CProjectReport::Source> LoadSource(CCliSession& session, const QString& strPath)
{
    CProjectReport::Source source;
    // Load fills m_fileBytes as well as returning the project, so the report gets the file's own
    // bytes beside their parsed form.
    std::optional<CProject> project = CCliProjectFile::Load(session, strPath, source.m_fileBytes);
    if (!project)
        return std::nullopt;
    source.m_project = *project;
    source.m_strFileName = CCliStreams::InputName(strPath);
    return source;
}

// The last result of each panel by name, as "site --json" wrote them, the
// result worded in the report's language.
std::optional<QHash<QString, QString>> LoadResults(CCliSession& session, const QString& strPath, bool bChinese)
{
    // Whichever step fails, reading or parsing, leaves its reason here, so one message below
    // serves both kinds of input.
    QString strReason;
    std::optional<CSiteReport> report;
    if (CCliStreams::IsStandard(strPath)) {
        if (const std::optional<QByteArray> json = CCliStreams::ReadStandardInput(kLargestResults, strReason))
            report = CSiteReport::FromJson(*json, strReason);
    } else {
        QFile file(strPath);
        // The read is bounded by kLargestResults, as it is for standard input, so a wrong file
        // cannot fill the memory.
        if (file.open(QIODevice::ReadOnly))
            report = CSiteReport::FromJson(CBoundedRead::ReadAtMost(file, kLargestResults), strReason);
        else
            strReason = file.errorString();
    }
    if (!report) {
        session.PrintError(QStringLiteral("Cannot read the results: %1\n%2")
                               .arg(strReason, CCliStreams::InputName(strPath)));
        return std::nullopt;
    }
    // A language object of its own words the results for the report, so --lang does not change
    // CLanguageState::Current(), which words the messages on the terminal.
    CLanguageState language;
    if (bChinese)
        language.SwitchToChinese();
    return CSiteText::LastResults(*report, language);
}

int Saved(CCliSession& session, const QString& strPath, const QByteArray& pdf)
{
    // Handled apart from files because the session owns standard output and knows how a failed
    // write to it is to be reported and which status it gives.
    if (strPath == kStandardOutput) {
        if (session.PrintBytes(pdf))
            return kExitAnswered;
        session.PrintError(session.OutputFailure());
        return session.OutputFailureStatus();
    }
    const CFileSave::Result saved = CFileSave::Save(strPath, pdf);
    if (saved.Succeeded())
        return kExitAnswered;
    // The hint shows only if the target turned out not to be a regular file, where "-" is the way
    // to reach a pipe.
    session.PrintError(CSaveFailureText::Message(saved, QStringLiteral("the report"), strPath,
                                                 QStringLiteral("; give - for standard output")));
    return kExitFileFailed;
}

int ProjectReport(const QCommandLineParser& parser, CCliSession& session, const QString& strPath,
                  const CReportOptions& options)
{
    const std::optional<CProjectReport::Source> source = LoadSource(session, strPath);
    if (!source)
        return kExitFileFailed;
    return Saved(session, parser.value(kOutput), CReportDocument::Project(*source, options));
}

int SiteReport(const QCommandLineParser& parser, CCliSession& session, const QString& strPath,
               const QList<CSitePanel>& panels, const CReportOptions& options)
{
    // Stays empty without --results, and the site report is made all the same.
    QHash<QString, QString> results;
    if (parser.isSet(kResults)) {
        const std::optional<QHash<QString, QString>> loaded = LoadResults(session, parser.value(kResults), options.m_bChinese);
        if (!loaded)
            return kExitFileFailed;
        results = *loaded;
    }
    // The callback gives the gatherer this command's way of loading a project, so a site's
    // projects are loaded just as a single one is. If no sources come back, no report is written,
    // not even a partial one.
    const std::optional<CSiteReportSources> sources = CSiteReportSources::Gather(
        panels, results, [&session](const QString& strProject) { return LoadSource(session, strProject); });
    if (!sources)
        return kExitFileFailed;
    return Saved(session, parser.value(kOutput),
                 CReportDocument::Site(CCliStreams::InputName(strPath), *sources, options));
}

// A project file is binary from its first bytes (the font's height) on; a
// site file is text, in which a zero byte is refused anyway.
bool LooksLikeProject(const QByteArray& bytes)
{
    // QByteArray keeps its length apart from its bytes, so the whole input is searched and not
    // just the part before the first zero. Empty input holds no zero and therefore goes the way of
    // a site file.
    return bytes.contains('\0');
}

int StandardInputReport(const QCommandLineParser& parser, CCliSession& session, const CReportOptions& options)
{
    // The kind is not known yet, so the larger of the two limits applies. The one byte more lets
    // input over the limit show as too long instead of being cut to a size that fits.
    const std::optional<QByteArray> bytes =
        CCliProjectFile::ReadText(session, kStandardOutput, std::max(CProject::kLargestSize, CSiteFile::kMaxBytes) + 1);
    if (!bytes)
        return kExitFileFailed;
    if (!LooksLikeProject(*bytes)) {
        const std::optional<QList<CSitePanel>> panels = CCliSiteFile::FromText(session, *bytes, kStandardOutput);
        return panels ? SiteReport(parser, session, kStandardOutput, *panels, options) : kExitFileFailed;
    }
    // For a named file Run refuses this before reading; here the kind is known only once the bytes
    // are in.
    if (parser.isSet(kResults))
        return session.UsageError(QStringLiteral("--results is for a site file's report"));
    CProjectReport::Source source;
    // The bytes are stored in the source first because QBuffer works on the array it is pointed at
    // and does not copy it. source is declared before the buffer and so outlives it, and
    // m_fileBytes must not change while the buffer is open.
    source.m_fileBytes = *bytes;
    QBuffer buffer(&source.m_fileBytes);
    buffer.open(QIODevice::ReadOnly);
    CProjectResult result = CProjectFile::Read(buffer, source.m_project);
    if (!result.Succeeded()) {
        // The buffer has no file name, so the message is given the name used for standard input.
        result.m_strFile = CCliStreams::InputName(kStandardOutput);
        session.PrintError(CProjectResultText::Message(result, CLanguageState::Current()));
        return kExitFileFailed;
    }
    source.m_strFileName = CCliStreams::InputName(kStandardOutput);
    return Saved(session, parser.value(kOutput), CReportDocument::Project(source, options));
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

QStringList CReportCommand::Inputs(const QCommandLineParser& parser) const
{
    // The results file is read as well, so it belongs among the inputs when it is given.
    QStringList inputs{Argument(parser, 0)};
    if (parser.isSet(kResults))
        inputs << parser.value(kResults);
    return inputs;
}

QStringList CReportCommand::Outputs(const QCommandLineParser& parser) const
{
    return {parser.value(kOutput)};
}

int CReportCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strPath = Argument(parser, 0);
    // Covers both a missing -o and one with an empty value.
    if (parser.value(kOutput).isEmpty())
        return session.UsageError(QStringLiteral("-o FILE.pdf is required"));
    // A PDF is binary and would garble a terminal, so this is settled before the work of making
    // one.
    const QString strRefusal = CCliStreams::BinaryOnTerminal(
        parser.value(kOutput), QStringLiteral("a PDF"), QStringLiteral("give -o FILE.pdf or send it to a pipe (-o - | lp)"));
    if (!strRefusal.isEmpty())
        return session.UsageError(strRefusal);
    const std::optional<CReportOptions> options = ChosenOptions(parser, session);
    if (!options)
        return kExitUsage;
    if (!CCliStreams::IsStandard(strPath)) {
        // Only the part after the last dot counts, in either case: "plant.old.SITE" is a site. Any
        // other ending, or none, is read as a project.
        const bool bSite = QFileInfo(strPath).suffix().compare(kSiteSuffix, Qt::CaseInsensitive) == 0;
        if (!bSite && parser.isSet(kResults))
            return session.UsageError(QStringLiteral("--results is for a site file's report"));
        if (!bSite)
            return ProjectReport(parser, session, strPath, *options);
        const std::optional<QList<CSitePanel>> panels = CCliSiteFile::Load(session, strPath);
        // No panels means that the site file could not be used, and the run ends as a file
        // failure.
        return panels ? SiteReport(parser, session, strPath, *panels, *options) : kExitFileFailed;
    }
    return StandardInputReport(parser, session, *options);
}
