#include "SiteFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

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
    void initTestCase();
    void readsEveryPanel();
    void faultsNameTheirLine_data();
    void faultsNameTheirLine();
    void filesAreFoundBesideTheSiteFile();
    void pipesAreReadWhole();
    void onePanelADevice_data();
    void onePanelADevice();
    void missingSiteFile();

private:
    // A folder with a link to a device and a sub-folder.
    QTemporaryDir m_devices;
};

void TestSiteFile::initTestCase()
{
    QVERIFY(m_devices.isValid());
    QVERIFY(QDir(m_devices.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), m_devices.filePath(QStringLiteral("tty-link"))));
}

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
    QTest::newRow("%1 in a name named twice") << QByteArray("[a%1]\nport = /dev/a\nproject = a.tvk\n[a%1]\n")
                                              << QStringLiteral("Line 4 of the site file: the panel [a%1] is already named on line 1");
    QTest::newRow("%1 in a shared port") << QByteArray("[a%2]\nport = %1\nproject = a.tvk\n[b%3]\nport = %1\n")
                                         << QStringLiteral("Line 5 of the site file: [b%3] is on the port %1 that [a%2] has on line 2");
    QTest::newRow("%1 in an unknown key") << first + "%1%2 = x\n"
                                          << QStringLiteral("Line 4 of the site file: unknown key %1%2 (a panel takes port and project)");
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

void TestSiteFile::filesAreFoundBesideTheSiteFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sites")));
    const QString strSite = dir.filePath(QStringLiteral("sites/school.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[a]\nport = ../ports/tovik\nproject = ../projects/a.tvk\n"
               "[b]\nport = /dev/b\nproject = /elsewhere/b.tvk\n"
               "[c]\nport = com2\nproject = b.tvk\n"
               "[d]\nport = tcp://localhost:4001\nproject = b.tvk\n");
    file.close();
    CSiteFileError error;
    // Named from another folder, the file still finds its projects.
    const QString strStart = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QList<CSitePanel> panels = CSiteFile::Load(QStringLiteral("sites/../sites/school.site"), error);
    QDir::setCurrent(strStart);
    QCOMPARE(panels.size(), 4);
    QCOMPARE(panels.at(0).m_strProject, dir.filePath(QStringLiteral("projects/a.tvk")));
    QCOMPARE(panels.at(1).m_strProject, QStringLiteral("/elsewhere/b.tvk"));
    // So do its device paths; COMn and network ports are names, not paths.
    // The port stays as written for the panel's name in messages and tables.
    QCOMPARE(panels.at(0).m_strPortToOpen, dir.filePath(QStringLiteral("ports/tovik")));
    QCOMPARE(panels.at(0).m_strPort, QStringLiteral("../ports/tovik"));
    QCOMPARE(panels.at(1).m_strPortToOpen, QStringLiteral("/dev/b"));
    QCOMPARE(panels.at(2).m_strPortToOpen, QStringLiteral("com2"));
    QCOMPARE(panels.at(3).m_strPortToOpen, QStringLiteral("tcp://localhost:4001"));
}

void TestSiteFile::pipesAreReadWhole()
{
    QTemporaryDir dir;
    const QString strFifo = dir.filePath(QStringLiteral("school.site"));
    QVERIFY(::mkfifo(QFile::encodeName(strFifo).constData(), 0600) == 0);
    const QByteArray text = "[a]\nport = /dev/a\nproject = a.tvk\n[b]\nport = /dev/b\nproject = b.tvk\n";
    // A writer that hands the text over in two pieces, as a shell's <(cat) may.
    QThread* pWriter = QThread::create([&] {
        QFile fifo(strFifo);
        if (!fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        fifo.write(text.first(10));
        QThread::msleep(20);
        fifo.write(text.sliced(10));
    });
    pWriter->start();
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strFifo, error);
    pWriter->wait();
    delete pWriter;
    QVERIFY2(error.m_strText.isEmpty(), qPrintable(error.Message()));
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels.at(1).m_strPort, QStringLiteral("/dev/b"));
}

void TestSiteFile::onePanelADevice_data()
{
    QTest::addColumn<QString>("portA");
    QTest::addColumn<QString>("portB");
    QTest::addColumn<QString>("message");

    // Any character device does: the check is on the device, not its kind.
    const QString strDevice = QStringLiteral("/dev/null");
    QTest::newRow("device and a link to it")
        << strDevice << QStringLiteral("tty-link")
        << QStringLiteral("Line 5 of the site file: [b] is on the port tty-link and [a] on the port %1 (line 2); "
                          "both reach %1")
               .arg(strDevice);
    QTest::newRow("COM1 and its device")
        << QStringLiteral("com1") << strDevice
        << QStringLiteral("Line 5 of the site file: [b] is on the port %1 and [a] on the port com1 (line 2); both reach %1")
               .arg(strDevice);
    QTest::newRow("one link by two paths")
        << QStringLiteral("tty-link") << QStringLiteral("./sub/../tty-link")
        << QStringLiteral("Line 5 of the site file: [b] is on the port ./sub/../tty-link and [a] on the port tty-link "
                          "(line 2); both reach %1")
               .arg(strDevice);
}

// A device has many names: a path, a link, COMn. Two panels that reach one
// device are refused before any port is opened, by whatever names.
void TestSiteFile::onePanelADevice()
{
    QFETCH(QString, portA);
    QFETCH(QString, portB);
    QFETCH(QString, message);
    qputenv("DELVA_COM1", "/dev/null");
    const QString strSite = m_devices.filePath(QStringLiteral("school.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[a]\nport = " + portA.toUtf8() + "\nproject = a.tvk\n[b]\nport = " + portB.toUtf8()
               + "\nproject = b.tvk\n");
    file.close();
    CSiteFileError error;
    const bool bRefused = CSiteFile::Load(strSite, error).isEmpty();
    qunsetenv("DELVA_COM1");
    QVERIFY(bRefused);
    QCOMPARE(error.Message(), message);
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
