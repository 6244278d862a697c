#include "CliProjects.h"
#include "CliRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Projects = CCliProjects;

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a poppler tool says about a PDF; empty if it could not read it.
QString Poppler(const char* pszTool, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(pszTool), arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& strPdf)
{
    return Poppler("pdftotext", {strPdf, QStringLiteral("-")});
}

// A project whose 21 editable labels are all told apart; key 20's and 21's
// second commands set.
QByteArray LabelledProjectText(const QStringList& labels)
{
    QByteArray text = Projects::EditedProjectText();
    for (int i = 0; i < labels.size(); ++i)
        text = Projects::WithField(text, i + 1, "label", '"' + labels[i].toUtf8() + '"');
    return Projects::WithField(text, 20, "command2", "\"VOL-\"");
}

QStringList LatinLabels()
{
    QStringList labels;
    for (int i = 1; i <= 21; ++i)
        labels << QStringLiteral("Lbl%1").arg(i, 2, 10, QLatin1Char('0'));
    return labels;
}

QStringList ChineseLabels()
{
    const QStringList words = QString::fromUtf8("开灯 关灯 投影 幕布 音量 静音 电脑 视频").split(QLatin1Char(' '));
    QStringList labels;
    for (int i = 0; i < 21; ++i)
        labels << words[i % words.size()] + QString::number(i + 1);
    return labels;
}

} // namespace

class TestCliReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void projectReport_data();
    void projectReport();
    void chineseLabelsComeBack_data();
    void chineseLabelsComeBack();
    void siteReportHasOneSectionPerDistinctProject();
    void failedWriteKeepsTheEarlierFile_data();
    void failedWriteKeepsTheEarlierFile();
    void toStandardOutput();
    void refusedOptions_data();
    void refusedOptions();

private:
    QString Project(const char* pszName, const QStringList& labels);

    QTemporaryDir m_dir;
};

void TestCliReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char* pszTool : {"pdftotext", "pdfinfo", "pdffonts"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(pszTool)).isEmpty(),
                 "poppler-utils is missing: run scripts/setup");
}

QString TestCliReport::Project(const char* pszName, const QStringList& labels)
{
    const QString strPath = m_dir.filePath(QString::fromUtf8(pszName));
    const CCliRun run = CCliRun::Run(QStringList{QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("-o"),
                                                 strPath},
                                     LabelledProjectText(labels));
    return run.m_nExitCode == 0 ? strPath : QString();
}

void TestCliReport::projectReport_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("pageSize");
    QTest::addColumn<QString>("keyHeading");
    QTest::newRow("a4 en") << "a4" << "en" << "(A4)" << "Keys";
    QTest::newRow("letter en") << "letter" << "en" << "(letter)" << "Keys";
    QTest::newRow("a4 zh") << "a4" << "zh" << "(A4)" << QString::fromUtf8("按键");
    QTest::newRow("letter zh") << "letter" << "zh" << "(letter)" << QString::fromUtf8("按键");
}

// Every label, every line an upload sends, the checksum, all as text, in a
// document of the chosen paper whose fonts travel with it.
void TestCliReport::projectReport()
{
    QFETCH(QString, page);
    QFETCH(QString, lang);
    QFETCH(QString, pageSize);
    QFETCH(QString, keyHeading);
    const QString strProject = Project("labelled.tvk", LatinLabels());
    QVERIFY(!strProject.isEmpty());
    const QString strPdf = m_dir.filePath(QStringLiteral("labelled.pdf"));
    const CCliRun run = CCliRun::Run({QStringLiteral("report"), strProject, QStringLiteral("-o"), strPdf,
                                      QStringLiteral("--page"), page, QStringLiteral("--lang"), lang});
    QCOMPARE(run.m_strErr, QByteArray());
    QCOMPARE(run.m_nExitCode, 0);
    const QString strText = PdfText(strPdf);
    for (const QString& strLabel : LatinLabels())
        QVERIFY2(strText.count(strLabel) >= 2, qPrintable(strLabel)); // on the panel and in the table
    const QList<QByteArray> lines = Projects::ListedLines(CCliRun::Run({QStringLiteral("lines"), strProject}).m_strOut);
    QCOMPARE(lines.size(), 25);
    for (const QByteArray& line : lines)
        QVERIFY2(strText.contains(QString::fromUtf8(line)), line.constData());
    for (const char* pszCommand : {"VOL-", "DN", "UP"})
        QVERIFY2(strText.contains(QString::fromLatin1(pszCommand)), pszCommand);
    const QByteArray checksum = QCryptographicHash::hash(FileBytes(strProject), QCryptographicHash::Sha256).toHex();
    QVERIFY(strText.contains(QString::fromLatin1(checksum)));
    QVERIFY(strText.contains(keyHeading));
    QVERIFY2(Poppler("pdfinfo", {strPdf}).contains(pageSize), qPrintable(Poppler("pdfinfo", {strPdf})));
    const QStringList fonts = Poppler("pdffonts", {strPdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& strFont : fonts)
        QVERIFY2(strFont.contains(QStringLiteral(" yes ")), qPrintable(strFont));
}

void TestCliReport::chineseLabelsComeBack_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
}

void TestCliReport::chineseLabelsComeBack()
{
    QFETCH(QString, lang);
    const QString strProject = Project("chinese.tvk", ChineseLabels());
    QVERIFY(!strProject.isEmpty());
    const QString strPdf = m_dir.filePath(QStringLiteral("chinese.pdf"));
    const CCliRun run = CCliRun::Run(
        {QStringLiteral("report"), strProject, QStringLiteral("-o"), strPdf, QStringLiteral("--lang"), lang});
    QCOMPARE(run.m_nExitCode, 0);
    const QString strText = PdfText(strPdf);
    for (const QString& strLabel : ChineseLabels())
        QVERIFY2(strText.count(strLabel) >= 2, qPrintable(strLabel));
    QVERIFY(strText.contains(QString::fromUtf8("开灯")));
    QVERIFY(Poppler("pdffonts", {strPdf}).contains(QStringLiteral("WenQuanYi")));
}

// Four panels share two projects: the summary names every panel and its last
// result, and each project is reported once.
void TestCliReport::siteReportHasOneSectionPerDistinctProject()
{
    QVERIFY(!Project("hall.tvk", LatinLabels()).isEmpty());
    QVERIFY(!Project("room.tvk", ChineseLabels()).isEmpty());
    const QString strSite = m_dir.filePath(QStringLiteral("school.site"));
    QVERIFY(WriteFile(strSite, "[hall-a]\nport = COM1\nproject = hall.tvk\n"
                               "[room-1]\nport = COM2\nproject = room.tvk\n"
                               "[room-2]\nport = COM3\nproject = room.tvk\n"
                               "[hall-b]\nport = COM4\nproject = hall.tvk\n"));
    const QString strResults = m_dir.filePath(QStringLiteral("results.json"));
    QVERIFY(WriteFile(strResults, R"([{"panel": "room-2", "port": "COM3", "ok": true, "result": "uploaded",
                                      "detail": "25 lines", "reason": ""}])"));
    const QString strPdf = m_dir.filePath(QStringLiteral("school.pdf"));
    const CCliRun run = CCliRun::Run({QStringLiteral("report"), strSite, QStringLiteral("-o"), strPdf,
                                      QStringLiteral("--results"), strResults});
    QCOMPARE(run.m_strErr, QByteArray());
    QCOMPARE(run.m_nExitCode, 0);
    const QString strText = PdfText(strPdf);
    QCOMPARE(strText.count(QStringLiteral("Project report")), 2);
    QCOMPARE(strText.count(QStringLiteral("SHA-256:")), 2);
    for (const char* pszPanel : {"hall-a", "room-1", "room-2", "hall-b"})
        QVERIFY2(strText.contains(QString::fromLatin1(pszPanel)), pszPanel);
    QVERIFY(strText.contains(QStringLiteral("uploaded: 25 lines")));
    QCOMPARE(strText.count(QStringLiteral("(none given)")), 3);
    QVERIFY(strText.indexOf(QStringLiteral("Site report")) < strText.indexOf(QStringLiteral("Project report")));
}

void TestCliReport::failedWriteKeepsTheEarlierFile_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("file-size limit") << false;
    QTest::newRow("named pipe") << true;
}

void TestCliReport::failedWriteKeepsTheEarlierFile()
{
    QFETCH(bool, fifo);
    const QString strPdf = m_dir.filePath(fifo ? QStringLiteral("fifo.pdf") : QStringLiteral("earlier.pdf"));
    const QByteArray earlier("an earlier report");
    QVERIFY(fifo ? ::mkfifo(QFile::encodeName(strPdf).constData(), 0600) == 0 : WriteFile(strPdf, earlier));
    QProcess process;
    process.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(DELVA_CLI_PATH),
                  {QStringLiteral("report"), Projects::Fixture("default.tvk"), QStringLiteral("-o"), strPdf});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 4);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.startsWith(fifo ? "Cannot write the report: the target is not a regular file"
                                 : "Cannot write the report: File too large. The earlier file is unchanged.\n"),
             err);
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(strPdf).constData(), &info), 0);
    if (fifo)
        QVERIFY(S_ISFIFO(info.st_mode));
    else
        QCOMPARE(FileBytes(strPdf), earlier);
    QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(strPdf).fileName() + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden),
             QStringList{QFileInfo(strPdf).fileName()});
}

// As a pipe to a printer takes it; a full disk there is a failure.
void TestCliReport::toStandardOutput()
{
    const CCliRun run = CCliRun::Run(
        {QStringLiteral("report"), Projects::Fixture("default.tvk"), QStringLiteral("-o"), QStringLiteral("-")});
    QCOMPARE(run.m_nExitCode, 0);
    QVERIFY(run.m_strOut.startsWith("%PDF-"));
    QVERIFY(run.m_strOut.trimmed().endsWith("%%EOF"));
    const CCliRun full = CCliRun::Run(
        {QStringLiteral("report"), Projects::Fixture("default.tvk"), QStringLiteral("-o"), QStringLiteral("-")}, {},
        QStringLiteral("/dev/full"));
    QCOMPARE(full.m_nExitCode, 4);
    QCOMPARE(full.m_strErr, QByteArray("Cannot write to standard output: No space left on device\n"));
}

void TestCliReport::refusedOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");
    QTest::newRow("no output") << QStringList{} << "delva-cli report: -o FILE.pdf is required\nTry 'delva-cli report --help'.";
    QTest::newRow("paper") << QStringList{QStringLiteral("--page"), QStringLiteral("a5")} << "--page takes a4 or letter";
    QTest::newRow("language") << QStringList{QStringLiteral("--lang"), QStringLiteral("fr")} << "--lang takes zh or en";
    QTest::newRow("results of a project")
        << QStringList{QStringLiteral("--results"), QStringLiteral("r.json")} << "--results is for a site";
    QTest::newRow("port") << QStringList{QStringLiteral("--port"), QStringLiteral("COM1")} << "leave out --port";
}

void TestCliReport::refusedOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    const QString strPdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    QStringList arguments{QStringLiteral("report"), Projects::Fixture("default.tvk")};
    if (!options.contains(QStringLiteral("--port")) && !error.contains(QStringLiteral("-o FILE.pdf is required")))
        arguments << QStringLiteral("-o") << strPdf;
    const CCliRun run = CCliRun::Run(arguments << options);
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(QString::fromUtf8(run.m_strErr).contains(error), run.m_strErr.constData());
    QVERIFY(!QFile::exists(strPdf));
}

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
