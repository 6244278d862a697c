#include "SiteFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QList<CSitePanel> ReadText(const QByteArray& text, CSiteFileError& error)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CSiteFile::Read(buffer, error);
}

} // namespace

// The site file that lists a building's panels.
class TestSiteFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryPanel();
    void faultsNameTheirLine_data();
    void faultsNameTheirLine();
    void projectsAreFoundBesideTheSiteFile();
    void missingSiteFile();
};

void TestSiteFile::readsEveryPanel()
{
    CSiteFileError error;
    const QList<CSitePanel> panels = ReadText("\xEF\xBB\xBF# ground floor\r\n"
                                              "[room-101]\r\n"
                                              "port = tcp://10.0.1.21:4001\r\n"
                                              "project = classroom.tvk\r\n"
                                              "\n"
                                              "; the hall has its own project\n"
                                              "  [ hall ]  \n"
                                              "project=hall/main.tvk\n"
                                              "port=/dev/ttyUSB0\n"
                                              "[\xE6\x95\x99\xE5\xAE\xA4 2]\n"
                                              "port = COM1\n"
                                              "project = /srv/site/a b.tvk\n",
                                              error);
    QVERIFY2(error.m_strText.isEmpty(), qPrintable(error.Message()));
    QCOMPARE(panels.size(), 3);
    QCOMPARE(panels.at(0).m_strName, QStringLiteral("room-101"));
    QCOMPARE(panels.at(0).m_strPort, QStringLiteral("tcp://10.0.1.21:4001"));
    QCOMPARE(panels.at(0).m_strProject, QStringLiteral("classroom.tvk"));
    QCOMPARE(panels.at(0).m_nLine, 2);
    QCOMPARE(panels.at(1).m_strName, QStringLiteral("hall"));
    QCOMPARE(panels.at(1).m_strPort, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(panels.at(1).m_strProject, QStringLiteral("hall/main.tvk"));
    QCOMPARE(panels.at(1).m_nLine, 7);
    QCOMPARE(panels.at(2).m_strName, QStringLiteral(u"教室 2"));
    QCOMPARE(panels.at(2).m_strProject, QStringLiteral("/srv/site/a b.tvk"));
}

void TestSiteFile::faultsNameTheirLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    const QByteArray first = "[a]\nport = /dev/a\nproject = a.tvk\n";
    QTest::newRow("unknown key") << first + "[b]\nport = /dev/b\nprot = b.tvk\n"
                                 << QStringLiteral("Line 6 of the site file: unknown key prot (a panel takes port and project)");
    QTest::newRow("missing port") << QByteArray("[a]\nproject = a.tvk\n[b]\nport = /dev/b\nproject = b.tvk\n")
                                  << QStringLiteral("Line 1 of the site file: [a] has no port");
    QTest::newRow("missing project, last panel") << first + "\n[b]\nport = /dev/b\n\n"
                                                 << QStringLiteral("Line 5 of the site file: [b] has no project");
    QTest::newRow("same port twice") << first + "[b]\nproject = b.tvk\nport = /dev/a\n"
                                     << QStringLiteral("Line 6 of the site file: [b] is on the port /dev/a that [a] has on line 2");
    QTest::newRow("key before any panel") << "# site\nport = /dev/a\n" + first
                                          << QStringLiteral("Line 2 of the site file: port comes before the first [panel]");
    QTest::newRow("not a key") << first + "hello\n"
                               << QStringLiteral("Line 4 of the site file: not understood: hello (expected [panel] or key = value)");
    QTest::newRow("no key name") << first + " = 5\n"
                                 << QStringLiteral("Line 4 of the site file: not understood: = 5 (expected [panel] or key = value)");
    QTest::newRow("panel named twice") << first + "[a]\n" << QStringLiteral("Line 4 of the site file: the panel [a] is already named on line 1");
    QTest::newRow("empty name") << QByteArray("[ ]\n") << QStringLiteral("Line 1 of the site file: a panel needs a name between the brackets");
    QTest::newRow("comma in name") << QByteArray("[a,b]\n") << QStringLiteral("Line 1 of the site file: the panel name [a,b] holds a comma");
    QTest::newRow("key given twice") << first + "port = /dev/b\n" << QStringLiteral("Line 4 of the site file: port is given twice for [a]");
    QTest::newRow("empty value") << QByteArray("[a]\nport =\n") << QStringLiteral("Line 2 of the site file: port of [a] is empty");
    QTest::newRow("not UTF-8") << first + "# \xB0\xE0\n" << QStringLiteral("Line 4 of the site file: not UTF-8 text");
    QTest::newRow("no panel") << QByteArray("# nothing yet\n\n")
                              << QStringLiteral("The site file lists no panel (a [name] section with port and project).");
    QTest::newRow("empty file") << QByteArray()
                                << QStringLiteral("The site file lists no panel (a [name] section with port and project).");
}

void TestSiteFile::faultsNameTheirLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    CSiteFileError error;
    QVERIFY(ReadText(text, error).isEmpty());
    QCOMPARE(error.Message(), message);
}

void TestSiteFile::projectsAreFoundBesideTheSiteFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sites")));
    const QString strSite = dir.filePath(QStringLiteral("sites/school.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[a]\nport = /dev/a\nproject = ../projects/a.tvk\n"
               "[b]\nport = /dev/b\nproject = /elsewhere/b.tvk\n");
    file.close();
    CSiteFileError error;
    // Named from another folder, the file still finds its projects.
    const QString strStart = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QList<CSitePanel> panels = CSiteFile::Load(QStringLiteral("sites/../sites/school.site"), error);
    QDir::setCurrent(strStart);
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels.at(0).m_strProject, dir.filePath(QStringLiteral("projects/a.tvk")));
    QCOMPARE(panels.at(1).m_strProject, QStringLiteral("/elsewhere/b.tvk"));
}

void TestSiteFile::missingSiteFile()
{
    CSiteFileError error;
    QVERIFY(CSiteFile::Load(QStringLiteral("/no/such/school.site"), error).isEmpty());
    QVERIFY2(error.Message().startsWith(QStringLiteral("Cannot read the site file: ")), qPrintable(error.Message()));
    QVERIFY(error.Message().endsWith(QStringLiteral("\n/no/such/school.site")));
}

QTEST_GUILESS_MAIN(TestSiteFile)
#include "tst_sitefile.moc"
