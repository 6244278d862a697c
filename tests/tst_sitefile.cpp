/*
 * Checks how the site file is read, written and edited: a text with one [name] section per panel,
 * each holding a port and a project. The reading tests feed text or real files to CSiteFile and
 * compare the panels or the exact fault message with its line. The writing tests hand the original
 * text and the edited panels to CSiteFileWriter and read the result back, which holds reader and
 * writer to one format. The draft tests ask CSiteDraft whether an edit would be refused.
 */
#include "LanguageState.h"
#include "SiteDraft.h"
#include "SiteFile.h"
#include "SiteFileWriter.h"
#include "SiteText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

// Reads from memory through a QBuffer, which needs a byte array it may change, hence the copy. No
// folder is known here, so paths come back as written. An empty error.m_strText afterwards means
// success.
QList<CSitePanel> ReadText(const QByteArray& text, CSiteFileError& error)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CSiteFile::Read(buffer, error);
}

// The folder must stay the one PanelsOf resolves paths against, or the relative paths expected in
// the writer's rows no longer match.
const QString kSitePath = QStringLiteral("/srv/site/hall.site");

// "line|name|port|project": a panel as the window holds it, line naming its
// section in the original text (0 for a new one), paths from the site's
// folder.
QList<CSitePanel> PanelsOf(const QStringList& descriptions)
{
    const QDir folder(QStringLiteral("/srv/site"));
    QList<CSitePanel> panels;
    for (const QString& strPanel : descriptions) {
        // The bar separates the four fields, so neither a name nor a path in a row may contain
        // one.
        const QStringList parts = strPanel.split(u'|');
        CSitePanel panel;
        panel.m_nLine = parts.at(0).toInt();
        panel.m_strName = parts.at(1);
        panel.m_strPort = parts.at(2);
        // COM names and addresses with "://" are kept as they are, and everything else is taken as
        // a path. "panel" becomes /srv/site/panel, while /dev/ttyUSB0 is absolute already and
        // stays.
        panel.m_strPortToOpen = parts.at(2).startsWith(QStringLiteral("COM")) || parts.at(2).contains(QStringLiteral("://"))
            ? parts.at(2)
            : QDir::cleanPath(folder.absoluteFilePath(parts.at(2)));
        // Projects are held as absolute, cleaned paths: a.tvk becomes /srv/site/a.tvk, and
        // /srv/shared/b.tvk is left unchanged.
        panel.m_strProject = QDir::cleanPath(folder.absoluteFilePath(parts.at(3)));
        panels << panel;
    }
    return panels;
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
    void writerKeepsWhatPeopleWrote_data();
    void writerKeepsWhatPeopleWrote();
    void draftRefusesWhatWouldNotReadBack_data();
    void draftRefusesWhatWouldNotReadBack();

private:
    // A folder with a link to a device and a sub-folder.
    QTemporaryDir m_devices;
};

// Runs once before the first test. The link gives /dev/null a second name, and the sub-folder has
// to exist for the path ./sub/../tty-link to resolve.
void TestSiteFile::initTestCase()
{
    QVERIFY(m_devices.isValid());
    QVERIFY(QDir(m_devices.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), m_devices.filePath(QStringLiteral("tty-link"))));
}

void TestSiteFile::readsEveryPanel()
{
    CSiteFileError error;
    // One text mixes a byte order mark, CRLF and LF line ends, both comment signs, spaces around a
    // section name and the two keys in either order.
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
    // A missing key has no line of its own, so the fault names the line of the section that lacks
    // it.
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
    // The message shows the line without its leading space.
    QTest::newRow("no key name") << first + " = 5\n"
                                 << QStringLiteral("Line 4 of the site file: not understood: = 5 (expected [panel] or key = value)");
    QTest::newRow("panel named twice") << first + "[a]\n" << QStringLiteral("Line 4 of the site file: the panel [a] is already named on line 1");
    QTest::newRow("empty name") << QByteArray("[ ]\n") << QStringLiteral("Line 1 of the site file: a panel needs a name between the brackets");
    QTest::newRow("comma in name") << QByteArray("[a,b]\n") << QStringLiteral("Line 1 of the site file: the panel name [a,b] holds a comma");
    QTest::newRow("key given twice") << first + "port = /dev/b\n" << QStringLiteral("Line 4 of the site file: port is given twice for [a]");
    QTest::newRow("empty value") << QByteArray("[a]\nport =\n") << QStringLiteral("Line 2 of the site file: port of [a] is empty");
    // The two bytes do not form valid UTF-8, and the whole text must be valid, comments included.
    QTest::newRow("not UTF-8") << first + "# \xB0\xE0\n" << QStringLiteral("Line 4 of the site file: not UTF-8 text");
    // Names, ports and keys may contain place markers such as %1. If the message were filled in
    // one argument after another, a later argument would replace the marker inside an earlier one.
    QTest::newRow("%1 in a name named twice") << QByteArray("[a%1]\nport = /dev/a\nproject = a.tvk\n[a%1]\n")
                                              << QStringLiteral("Line 4 of the site file: the panel [a%1] is already named on line 1");
    // The section [b%3] has no project either, but the shared port is what gets reported, on its
    // own line.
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
    // One fault discards everything: no panel is returned, not even a complete [a] ahead of the
    // faulty line.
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
    // The four ports are a relative path, an absolute path, a COM name in lower case and a network
    // address. Two of the panels share the project b.tvk, which is allowed; it is the ports that
    // must differ.
    file.write("[a]\nport = ../ports/tovik\nproject = ../projects/a.tvk\n"
               "[b]\nport = /dev/b\nproject = /elsewhere/b.tvk\n"
               "[c]\nport = com2\nproject = b.tvk\n"
               "[d]\nport = tcp://localhost:4001\nproject = b.tvk\n");
    file.close();
    CSiteFileError error;
    // Named from another folder, the file still finds its projects.
    const QString strStart = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back right after Load, before a
    // failing check could return and leave later tests in a folder about to be deleted.
    QDir::setCurrent(dir.path());
    const QList<CSitePanel> panels = CSiteFile::Load(QStringLiteral("sites/../sites/school.site"), error);
    QDir::setCurrent(strStart);
    QCOMPARE(panels.size(), 4);
    // From the folder "sites", the path ../projects/a.tvk comes out cleaned, without the ".."
    // steps of the site file's name or of the project.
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
    // A named pipe has no size to ask for and cannot be rewound, so the reader has to go on until
    // the writer closes its end.
    QVERIFY(::mkfifo(QFile::encodeName(strFifo).constData(), 0600) == 0);
    const QByteArray text = "[a]\nport = /dev/a\nproject = a.tvk\n[b]\nport = /dev/b\nproject = b.tvk\n";
    // A writer that hands the text over in two pieces, as a shell's <(cat) may.
    QThread* pWriter = QThread::create([&] {
        QFile fifo(strFifo);
        // Opening a pipe for writing blocks until a reader opens it, which is why this runs on a
        // thread beside Load. Unbuffered lets each write reach the pipe as a piece of its own.
        if (!fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        // Ten bytes end just after "port =" on the second line, so a reader that took the first
        // piece for the whole file would find a port without a value.
        fifo.write(text.first(10));
        QThread::msleep(20);
        fifo.write(text.sliced(10));
    });
    pWriter->start();
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strFifo, error);
    // QThread::create leaves the thread to its caller. It is waited for and deleted before the
    // checks, so a failed check does not leave it running.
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
    // The test maps COM1 to the device through the environment, so the name "com1" and the path
    // meet on one device. The message keeps the case in which the port was written.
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
    // The variable is removed again before the checks, so a failing row does not leave COM1 mapped
    // for later tests.
    qputenv("DELVA_COM1", "/dev/null");
    // The site file lies in the folder with the link, because the rows name the link by a relative
    // path.
    const QString strSite = m_devices.filePath(QStringLiteral("school.site"));
    QFile file(strSite);
    // The rows share this file name, so text from the row before must not remain.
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
    // The reason between the opening words and the path on the last line is left open here, and no
    // line number is given, as no line was read.
    QVERIFY2(error.Message().startsWith(QStringLiteral("Cannot read the site file: ")), qPrintable(error.Message()));
    QVERIFY(error.Message().endsWith(QStringLiteral("\n/no/such/school.site")));
}

void TestSiteFile::writerKeepsWhatPeopleWrote_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<QByteArray>("written");

    const QByteArray hall = "# the hall\n"
                            "\n"
                            "# stage left\n"
                            "[a]\n"
                            "port = COM1\n"
                            "project = a.tvk\n"
                            "\n"
                            "[b]\n"
                            "; by the door\n"
                            "port=/dev/ttyUSB0\n"
                            "project = ../shared/b.tvk\n";
    // The leading numbers are the section lines in the text above, 4 for [a] and 8 for [b]. They
    // tie a panel to its old section even after it has been renamed.
    const QString a = QStringLiteral("4|a|COM1|a.tvk");
    // This is what ../shared/b.tvk means from /srv/site. As the target is unchanged, the writer
    // keeps the relative spelling.
    const QString b = QStringLiteral("8|b|/dev/ttyUSB0|/srv/shared/b.tvk");
    QTest::newRow("unchanged, byte for byte") << hall << QStringList{a, b} << hall;
    // The new value goes in after "port=" without added spaces, so the spacing of a changed line
    // survives.
    QTest::newRow("a port changed, its line alone")
        << hall << QStringList{a, QStringLiteral("8|b|tcp://10.0.0.7:4001|/srv/shared/b.tvk")}
        << QByteArray(hall).replace("port=/dev/ttyUSB0", "port=tcp://10.0.0.7:4001");
    QTest::newRow("renamed, a project below the folder written relative")
        << hall << QStringList{QStringLiteral("4|stage|COM1|/srv/site/rooms/a.tvk"), b}
        << QByteArray(hall).replace("[a]", "[stage]").replace("project = a.tvk", "project = rooms/a.tvk");
    QTest::newRow("a project elsewhere written absolute")
        << hall << QStringList{QStringLiteral("4|a|COM1|/opt/a.tvk"), b}
        << QByteArray(hall).replace("project = a.tvk", "project = /opt/a.tvk");
    // The comment directly above [a] leaves with it, while "# the hall" stays because a blank line
    // separates it from the section.
    QTest::newRow("removed with its comment and the gap after it")
        << hall << QStringList{b} << QByteArray("# the hall\n\n[b]\n; by the door\nport=/dev/ttyUSB0\nproject = ../shared/b.tvk\n");
    // The comment inside [b] goes with its section, and so does the blank line in front of it,
    // which would otherwise end the file.
    QTest::newRow("the last removed, no gap left at the end")
        << hall << QStringList{a} << QByteArray("# the hall\n\n# stage left\n[a]\nport = COM1\nproject = a.tvk\n");
    // The last line first gets the line end it lacked; otherwise the blank line and the new
    // section would run on from "project = a.tvk".
    QTest::newRow("added after a last line without its end")
        << QByteArray("[a]\nport = COM1\nproject = a.tvk") << QStringList{QStringLiteral("1|a|COM1|a.tvk"), QStringLiteral("0|c|COM3|/srv/site/c.tvk")}
        << QByteArray("[a]\nport = COM1\nproject = a.tvk\n\n[c]\nport = COM3\nproject = c.tvk\n");
    // Added lines take the line ends of the text around them. The new port is written as "panel",
    // the way it was entered, and not as the path it resolves to.
    QTest::newRow("CRLF lines stay CRLF")
        << QByteArray("[a]\r\nport = COM1\r\nproject = a.tvk\r\n")
        << QStringList{QStringLiteral("1|a|COM2|a.tvk"), QStringLiteral("0|c|panel|c.tvk")}
        << QByteArray("[a]\r\nport = COM2\r\nproject = a.tvk\r\n\r\n[c]\r\nport = panel\r\nproject = c.tvk\r\n");
    // With no text to follow, the lines end in LF and no blank line comes before the first
    // section.
    QTest::newRow("a new site") << QByteArray() << QStringList{QStringLiteral("0|教室 1|COM1|/srv/site/x.tvk")}
                                << QByteArray("[\xE6\x95\x99\xE5\xAE\xA4 1]\nport = COM1\nproject = x.tvk\n");
}

// What the window saves: the lines around the panels as they were written,
// the edited values in place; and it reads back as the panels saved.
void TestSiteFile::writerKeepsWhatPeopleWrote()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, panels);
    QFETCH(QByteArray, written);
    // The writer is given the old bytes and the panels as they should be now, and works out the
    // changes from these two.
    const QByteArray text = CSiteFileWriter(original).Text(PanelsOf(panels), kSitePath);
    QCOMPARE(text, written);
    CSiteFileError error;
    // Reading back with the same site path turns relative projects into absolute ones again, so
    // they can be compared with the panels that were saved.
    const QList<CSitePanel> readBack = CSiteFile::FromText(text, kSitePath, error);
    QVERIFY2(error.m_strText.isEmpty(), qPrintable(error.Message()));
    QCOMPARE(readBack.size(), panels.size());
    for (qsizetype i = 0; i < readBack.size(); ++i)
        QCOMPARE(readBack.at(i).m_strProject, PanelsOf(panels).at(i).m_strProject);
}

void TestSiteFile::draftRefusesWhatWouldNotReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("port");
    // An empty refusal means that the edit is accepted, as in the last two rows.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("project");
    const QString kProject = QStringLiteral("c.tvk");

    QTest::newRow("empty name") << QStringLiteral("  ") << QStringLiteral("COM3") << QStringLiteral("A panel needs a name.")
                                << kProject;
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("COM3")
                           << QStringLiteral("A panel's name cannot hold a comma or a line break.") << kProject;
    // Written out as it stands, this name would put a port line of its own into the file.
    QTest::newRow("line break") << QStringLiteral("a\nport = COM4") << QStringLiteral("COM3")
                                << QStringLiteral("A panel's name cannot hold a comma or a line break.") << kProject;
    QTest::newRow("name taken") << QStringLiteral("b") << QStringLiteral("COM3")
                                << QStringLiteral("Another panel is named b already.") << kProject;
    QTest::newRow("empty port") << QStringLiteral("c") << QString() << QStringLiteral("A panel needs a port.") << kProject;
    // The file has COM2 for [b]; the spelling com2 counts as the same port.
    QTest::newRow("port taken, other case") << QStringLiteral("c") << QStringLiteral("com2")
                                            << QStringLiteral("The panel b is on that port already.") << kProject;
    // The address names a host but no port number, so it does not have the HOST:PORT form.
    QTest::newRow("not an address") << QStringLiteral("c") << QStringLiteral("tcp://nowhere")
                                    << QStringLiteral("A port cannot hold a line break or be longer than 4096 characters; "
                                                      "a network address is tcp://HOST:PORT or rfc2217://HOST:PORT.")
                                    << kProject;
    QTest::newRow("no project") << QStringLiteral("c") << QStringLiteral("COM3")
                                << QStringLiteral("A panel needs a project.") << QStringLiteral(" ");
    QTest::newRow("a new name, a free port") << QStringLiteral("c") << QStringLiteral("tcp://10.0.0.7:4001") << QString()
                                             << kProject;
    QTest::newRow("the panel's own name and port") << QStringLiteral("a") << QStringLiteral("COM1") << QString()
                                                   << kProject;
}

// An edit the reader would refuse is refused before it is made; the panel
// edited may keep its own name and port.
void TestSiteFile::draftRefusesWhatWouldNotReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, port);
    QFETCH(QString, refusal);
    QFETCH(QString, project);
    const QTemporaryDir dir;
    const QString strSite = dir.filePath(QStringLiteral("hall.site"));
    QFile file(strSite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[a]\nport = COM1\nproject = a.tvk\n[b]\nport = COM2\nproject = b.tvk\n");
    file.close();
    CSiteDraft draft;
    CSiteFileError error;
    QVERIFY2(draft.Open(strSite, error), qPrintable(error.Message()));
    const CLanguageState language;
    const CSitePanel panel = draft.MakePanel(name, port, project, 0);
    // The 0 is the position of the edited panel, [a]. That panel is left out of the comparison, so
    // its own name and port are no clash, while those of [b] are.
    const std::optional<CSiteDraft::Fault> fault = draft.Refusal(panel, 0);
    // No fault becomes an empty string, which matches the empty refusal of the accepted rows.
    QCOMPARE(fault ? CSiteText::Refusal(*fault, language) : QString(), refusal);
    // Making a panel and asking about it must leave the draft unchanged, whether the answer is a
    // refusal or not.
    QVERIFY(!draft.IsModified());
}

QTEST_GUILESS_MAIN(TestSiteFile)
#include "tst_sitefile.moc"
