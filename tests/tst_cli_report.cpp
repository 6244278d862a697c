/*
 * Runs delva-cli report on projects and site files and reads the PDFs back with outside tools, so
 * the checks rest on what a reader would get. A labelled project starts as text edited field by
 * field, becomes a file through "delva-cli import", and that file goes into the report. The
 * poppler tools must be there before the first test runs; qpdf is used only where it is installed.
 * The tests share one temporary folder, whose files stay from row to row. Failed writes and
 * refused options are judged by exit code, message and what is left on disk.
 */
#include "CliProjects.h"
#include "CliRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Projects = CCliProjects;

// An unreadable file and an empty one both give an empty array, so compare the result only with
// content that is not empty.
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
    // A tool that cannot start, or outlasts the default wait, is caught by the first condition;
    // one that could not read the PDF by the second.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& strPdf)
{
    return Poppler("pdftotext", {strPdf, QStringLiteral("-")});
}

QString PageText(const QString& strPdf, int nPage)
{
    // -f and -l are the first and last page to read, counted from 1; the same number in both gives
    // a single page.
    const QString strPage = QString::number(nPage);
    return Poppler("pdftotext",
                   {QStringLiteral("-f"), strPage, QStringLiteral("-l"), strPage, strPdf, QStringLiteral("-")});
}

// Every page of the document passes qpdf's own check, where qpdf is there.
bool PassesQpdf(const QString& strPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        return true;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), strPdf});
    // An exit code means something only after a normal end, so a crash is ruled out first. qpdf
    // also ends with a code other than 0 for warnings, so a document that only draws warnings
    // fails too.
    return qpdf.waitForFinished() && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// The checksum as the installer checks it against the file beside it.
QString Sha256sum(const QString& strPath)
{
    QProcess sha256sum;
    sha256sum.start(QStringLiteral("sha256sum"), {strPath});
    if (!sha256sum.waitForFinished() || sha256sum.exitCode() != 0)
        return {};
    // The output is the hex digits, a gap and the path, so the checksum is what stands before the
    // first space. A file that does not exist gives an empty string from the return above, which
    // the search loop in textComesBackAsItWent counts as "not found yet".
    return QString::fromLatin1(sha256sum.readAllStandardOutput().split(' ').value(0));
}

// A project whose 21 editable labels are all told apart; key 20's and 21's
// second commands set.
QByteArray LabelledProjectText(const QStringList& labels)
{
    QByteArray text = Projects::EditedProjectText();
    // List entries count from 0 and keys from 1. A label goes between the quotes as it is, so one
    // holding a quote itself would end the field early.
    for (int i = 0; i < labels.size(); ++i)
        text = Projects::WithField(text, i + 1, "label", '"' + labels[i].toUtf8() + '"');
    return Projects::WithField(text, 20, "command2", "\"VOL-\"");
}

// Padded to two digits so that no label is part of another: "Lbl1" would also be found in "Lbl10"
// to "Lbl19", and counting it would prove nothing about key 1.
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
    // Eight words go round for 21 keys and the number keeps the repeats apart: indexes 0, 8 and 16
    // give 开灯1, 开灯9 and 开灯17.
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
    void textComesBackAsItWent_data();
    void textComesBackAsItWent();
    void siteReportHasOneSectionPerDistinctProject();
    void siteSummaryShowsEveryPanelWhole();
    void failedWriteKeepsTheEarlierFile_data();
    void failedWriteKeepsTheEarlierFile();
    void toStandardOutput();
    void refusedOptions_data();
    void refusedOptions();

private:
    QString Project(const char* pszName, const QStringList& labels);

    // Removed with its contents when the test object goes. Nothing is cleaned up between tests or
    // rows, so a file from an earlier row is still there in the next.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the others and runs none of them if it fails, so a missing tool is
// reported once, by name, and not as a string of texts that were not found.
void TestCliReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char* pszTool : {"pdftotext", "pdfinfo", "pdffonts"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(pszTool)).isEmpty(),
                 "poppler-utils is missing: run scripts/setup");
}

// Feeds the labelled text to import on standard input and gives the path of the file it made, or
// an empty string if import failed, which callers check before they go on.
QString TestCliReport::Project(const char* pszName, const QStringList& labels)
{
    const QString strPath = m_dir.filePath(QString::fromUtf8(pszName));
    const CCliRun run = CCliRun::Run(QStringList{QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("-o"),
                                                 strPath},
                                     LabelledProjectText(labels));
    return run.m_nExitCode == 0 ? strPath : QString();
}

// Both papers are crossed with both languages. The page size is the name pdfinfo puts in brackets
// after the measurements; the heading shows that the language took effect.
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
    // The expected lines come from the "lines" command run on the same file, so the two commands
    // are held to each other. The count matters: with an empty list the loop below would check
    // nothing.
    const QList<QByteArray> lines = Projects::ListedLines(CCliRun::Run({QStringLiteral("lines"), strProject}).m_strOut);
    QCOMPARE(lines.size(), 25);
    for (const QByteArray& line : lines)
        QVERIFY2(strText.contains(QString::fromUtf8(line)), line.constData());
    for (const char* pszCommand : {"VOL-", "DN", "UP"})
        QVERIFY2(strText.contains(QString::fromLatin1(pszCommand)), pszCommand);
    // Taken from the bytes on disk, in the lower-case hex that toHex() gives. contains() minds
    // case, so the report must print it in that form.
    const QByteArray checksum = QCryptographicHash::hash(FileBytes(strProject), QCryptographicHash::Sha256).toHex();
    QVERIFY(strText.contains(QString::fromLatin1(checksum)));
    QVERIFY(strText.contains(keyHeading));
    QVERIFY2(Poppler("pdfinfo", {strPdf}).contains(pageSize), qPrintable(Poppler("pdfinfo", {strPdf})));
    // pdffonts prints a heading and a rule before the fonts, and mid(2) drops both. The check that
    // follows stops the loop from passing a document in which no font was found.
    const QStringList fonts = Poppler("pdffonts", {strPdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& strFont : fonts)
        QVERIFY2(strFont.contains(QStringLiteral(" yes ")), qPrintable(strFont));
    QVERIFY(PassesQpdf(strPdf));
}

// The labels are Chinese in both rows and only the report's own language changes, so an English
// report must print them too.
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

void TestCliReport::textComesBackAsItWent_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
}

// What an installer copies or searches for comes out of the document as it
// went in: the checksum with an "ff" in it, "Office" and "PJ Off" (never a
// ligature), and the whole hex of the longest commands a key holds, 16
// bytes in Latin letters and in eight Chinese characters.
void TestCliReport::textComesBackAsItWent()
{
    QFETCH(QString, lang);
    QByteArray text = Projects::WithField(Projects::EditedProjectText(), 1, "label", "\"Office\"");
    text = Projects::WithField(text, 1, "command", "\"PJ POWER OFF 123\"");
    text = Projects::WithField(text, 2, "command", "\"打开投影机幕布灯\"");
    text = Projects::WithField(text, 3, "command", "\"PJ Off\"");
    const QString strProject = m_dir.filePath(QStringLiteral("office.tvk"));
    // Some label on key 4 gives the file a checksum with "ff" in it.
    for (int nTry = 0; !Sha256sum(strProject).contains(QStringLiteral("ff")); ++nTry) {
        // This runs while the checksum has no "ff". In the first row the file is not there yet, so
        // the search starts from an empty checksum; in the second the first row's file is still
        // there and already fits, so nothing is imported. A checksum has 63 neighbouring pairs of
        // digits, each "ff" once in 256, so about one try in five succeeds and a hundred are
        // plenty.
        QVERIFY(nTry < 100);
        const QByteArray tried = Projects::WithField(text, 4, "label", '"' + QByteArray::number(nTry) + '"');
        const CCliRun run =
            CCliRun::Run({QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("-o"), strProject}, tried);
        QCOMPARE(run.m_nExitCode, 0);
    }
    const QString strPdf = m_dir.filePath(QStringLiteral("office.pdf"));
    QCOMPARE(CCliRun::Run({QStringLiteral("report"), strProject, QStringLiteral("-o"), strPdf, QStringLiteral("--lang"),
                           lang})
                 .m_nExitCode,
             0);
    const QString strText = PdfText(strPdf);
    const QString strChecksum = Sha256sum(strProject);
    // contains() is true for an empty string, so without this check a failed sha256sum would pass
    // the next line.
    QCOMPARE(strChecksum.size(), 64);
    QVERIFY2(strText.contains(strChecksum), qPrintable(strChecksum));
    QVERIFY(strText.count(QStringLiteral("Office")) >= 2); // on the panel and in the table
    QVERIFY(strText.contains(QStringLiteral("PJ Off")));
    QVERIFY(strText.contains(QStringLiteral("PJ POWER OFF 123")));
    // One pair for each byte: 50 4A 20 is "PJ" and a space, and the 16 characters make 16 pairs.
    // They must be found in one piece, with no line break among them.
    QVERIFY(strText.contains(QStringLiteral("50 4A 20 50 4F 57 45 52 20 4F 46 46 20 31 32 33")));
    QVERIFY(strText.contains(QString::fromUtf8("打开投影机幕布灯")));
    // Here eight characters make the 16 pairs, two bytes each, starting with B4 F2 for 打. In UTF-8
    // they would take 24.
    QVERIFY(strText.contains(QStringLiteral("B4 F2 BF AA CD B6 D3 B0 BB FA C4 BB B2 BC B5 C6")));
    QVERIFY(PassesQpdf(strPdf));
}

// Four panels share two projects: the summary names every panel and its last
// result, and each project is reported once.
void TestCliReport::siteReportHasOneSectionPerDistinctProject()
{
    QVERIFY(!Project("hall.tvk", LatinLabels()).isEmpty());
    QVERIFY(!Project("room.tvk", ChineseLabels()).isEmpty());
    const QString strSite = m_dir.filePath(QStringLiteral("school.site"));
    // The projects are named without a folder and lie beside the site file. Their order is hall,
    // room, room, hall, so a project shared by panels that are not neighbours has to be recognised
    // as well.
    QVERIFY(WriteFile(strSite, "[hall-a]\nport = COM1\nproject = hall.tvk\n"
                               "[room-1]\nport = COM2\nproject = room.tvk\n"
                               "[room-2]\nport = COM3\nproject = room.tvk\n"
                               "[hall-b]\nport = COM4\nproject = hall.tvk\n"));
    const QString strResults = m_dir.filePath(QStringLiteral("results.json"));
    // Only room-2 has a result, so the other three panels print "(none given)", which is counted
    // below.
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

    // In Chinese, a result the JSON gives as "failed" reads as such; its
    // detail is kept as it was written.
    QVERIFY(WriteFile(strResults, R"([{"panel": "room-2", "port": "COM3", "ok": false, "result": "failed",
                                      "detail": "Open Com Failed!", "reason": ""}])"));
    // This writes over the first PDF, so the exit code is checked before the text is read: after a
    // failed run the earlier document could still be there.
    const CCliRun chinese = CCliRun::Run({QStringLiteral("report"), strSite, QStringLiteral("-o"), strPdf,
                                          QStringLiteral("--results"), strResults, QStringLiteral("--lang"),
                                          QStringLiteral("zh")});
    QCOMPARE(chinese.m_nExitCode, 0);
    const QString strChinese = PdfText(strPdf);
    QVERIFY2(strChinese.contains(QString::fromUtf8("失败: Open Com Failed!")), qPrintable(strChinese));
    QVERIFY(!strChinese.contains(QStringLiteral("failed:")));
}

// A site with more panels than a page holds: long names and ports print
// whole, a failed panel says why, and the table goes on under its header.
void TestCliReport::siteSummaryShowsEveryPanelWhole()
{
    const QString strName = QStringLiteral("north-wing-lecture-theatre-left");
    const QString strPort = QStringLiteral("tcp://device-server-north-wing:4001");
    const QString strLongReason = QStringLiteral("the device server answered the connection and then closed it "
                                                 "before the panel could reply to anything that was sent");
    QByteArray site = "[" + strName.toUtf8() + "]\nport = " + strPort.toUtf8() + "\nproject = "
        + Projects::Fixture("default.tvk").toUtf8() + "\n";
    // With the long-named panel this makes 71 rows, more than one page takes. They share one
    // project, so the length comes from the summary and not from project sections.
    constexpr int kRooms = 70;
    for (int i = 0; i < kRooms; ++i) {
        site += "[room-" + QByteArray::number(i) + "]\nport = tcp://127.0.0.1:" + QByteArray::number(7000 + i)
            + "\nproject = " + Projects::Fixture("default.tvk").toUtf8() + "\n";
    }
    const QString strSite = m_dir.filePath(QStringLiteral("wing.site"));
    QVERIFY(WriteFile(strSite, site));
    const QString strResults = m_dir.filePath(QStringLiteral("wing.json"));
    // The name and port repeat the formula used for the site above, room-1 with port 7001, and
    // must change along with it.
    const auto failedRoom = [](int nRoom, const QString& strReason) {
        return QJsonObject{{QStringLiteral("panel"), QStringLiteral("room-%1").arg(nRoom)},
                           {QStringLiteral("port"), QStringLiteral("tcp://127.0.0.1:%1").arg(7000 + nRoom)},
                           {QStringLiteral("ok"), false},
                           {QStringLiteral("result"), QStringLiteral("failed")},
                           {QStringLiteral("detail"), QStringLiteral("Open Com Failed!")},
                           {QStringLiteral("reason"), strReason}};
    };
    const QJsonArray results{failedRoom(0, QStringLiteral("Connection refused")), failedRoom(1, strLongReason)};
    QVERIFY(WriteFile(strResults, QJsonDocument(results).toJson()));
    const QString strPdf = m_dir.filePath(QStringLiteral("wing.pdf"));
    const CCliRun run = CCliRun::Run({QStringLiteral("report"), strSite, QStringLiteral("-o"), strPdf,
                                      QStringLiteral("--results"), strResults});
    QCOMPARE(run.m_strErr, QByteArray());
    QCOMPARE(run.m_nExitCode, 0);
    const QString strFirst = PageText(strPdf, 1);
    QVERIFY2(strFirst.contains(QStringLiteral("Site file: ") + strSite), qPrintable(strFirst));
    QVERIFY(!strFirst.contains(QStringLiteral("Project file:")));
    QVERIFY(strFirst.contains(strName));
    QVERIFY(strFirst.contains(strPort));
    QVERIFY(strFirst.contains(QStringLiteral("failed: Open Com Failed! Connection refused")));
    // Wrapped in its cell, every word of it.
    for (const QString& strWord : strLongReason.split(QLatin1Char(' ')))
        QVERIFY2(strFirst.contains(strWord), qPrintable(strWord));
    const QString strSecond = PageText(strPdf, 2);
    // Room 69 is the last one, so the table has to reach its end on page 2, and the headings must
    // be printed again on that page.
    QVERIFY2(strSecond.contains(QStringLiteral("room-%1").arg(kRooms - 1)), qPrintable(strSecond));
    for (const char* pszHeading : {"Panel", "Port", "Project", "Last result"})
        QVERIFY2(strSecond.contains(QString::fromLatin1(pszHeading)), pszHeading);
    QVERIFY(PassesQpdf(strPdf));
}

// Both rows expect exit code 4: the first target runs out of room while it is written, the second
// is refused for what it is.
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
    // Nothing reads from the pipe, so a program that simply opened it for writing would wait for a
    // reader and not come back with an error.
    QVERIFY(fifo ? ::mkfifo(QFile::encodeName(strPdf).constData(), 0600) == 0 : WriteFile(strPdf, earlier));
    QProcess process;
    // Runs in the child before the program is started, so the limit binds delva-cli and not the
    // test, which has files of its own to write.
    process.setChildProcessModifier([] {
        // Going over the limit raises SIGXFSZ, which ends a process by default. Ignoring it
        // carries over into the started program and turns the event into a failed write with "File
        // too large", the message expected below. The limit is 1024 bytes.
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
    // Looks for anything whose name starts with the target's, such as a temporary file left by the
    // failed write. Without the System filter the pipe itself would not be listed.
    QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(strPdf).fileName() + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden),
             QStringList{QFileInfo(strPdf).fileName()});
}

// As a pipe to a printer takes it; a full disk there is a failure.
void TestCliReport::toStandardOutput()
{
    const CCliRun run = CCliRun::Run(
        {QStringLiteral("report"), Projects::Fixture("default.tvk"), QStringLiteral("-o"), QStringLiteral("-")});
    QCOMPARE(run.m_nExitCode, 0);
    // The stream begins and ends as a PDF does, so no message has been mixed into it; trimmed()
    // allows for a line end after the closing marker.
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
    // Two rows go without -o. "no output" is about its absence, and is known by its error text
    // since it has no options. The port row lacks it as well, so the program must object to --port
    // rather than to the missing -o.
    if (!options.contains(QStringLiteral("--port")) && !error.contains(QStringLiteral("-o FILE.pdf is required")))
        arguments << QStringLiteral("-o") << strPdf;
    const CCliRun run = CCliRun::Run(arguments << options);
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(QString::fromUtf8(run.m_strErr).contains(error), run.m_strErr.constData());
    // No other test writes refused.pdf, so if it exists, the refused run made it.
    QVERIFY(!QFile::exists(strPdf));
}

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
