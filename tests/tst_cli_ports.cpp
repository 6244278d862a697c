// delva-cli ports, and the reason under "Open Com Failed!" on standard error.
#include "CliRun.h"
#include "PtyPair.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Listens on port 0 so that the system picks a free port, then gives it up: the listener is
// destroyed on return, so the number belongs to a loopback port where nothing accepts. Zero comes
// back if the listen failed.
quint16 ClosedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Entry 0 of the list becomes DELVA_COM1, entry 1 DELVA_COM2 and so on. Ports past the end of the
// list keep what the caller's own environment gives them. An empty entry still sets its variable,
// to an empty value, which "ports" shows as "-" and missing.
QProcessEnvironment PortsEnvironment(const QStringList& devices)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (int nPort = 1; nPort <= devices.size(); ++nPort)
        environment.insert(QStringLiteral("DELVA_COM%1").arg(nPort), devices.at(nPort - 1));
    return environment;
}

// The ports the window remembered, in a settings folder of the test's own.
QProcessEnvironment RememberedEnvironment(const QTemporaryDir& config, const QStringList& remembered)
{
    QDir().mkpath(config.filePath(QStringLiteral("DELVA")));
    QFile file(config.filePath(QStringLiteral("DELVA/delva.conf")));
    file.open(QIODevice::WriteOnly);
    file.write("[ports]\n");
    // An empty entry writes no line but still uses up its number: {"", "/dev/x"} gives only
    // "COM2=/dev/x".
    for (int nPort = 1; nPort <= remembered.size(); ++nPort) {
        if (!remembered.at(nPort - 1).isEmpty())
            file.write(QStringLiteral("COM%1=%2\n").arg(nPort).arg(remembered.at(nPort - 1)).toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // A DELVA_COMn inherited from whoever runs the tests would win over the remembered port. A
    // caller that wants one sets it on the returned environment, after this removal.
    for (int nPort = 1; nPort <= 5; ++nPort)
        environment.remove(QStringLiteral("DELVA_COM%1").arg(nPort));
    return environment;
}

} // namespace

// Each test builds its own terminals and environment, so none depends on another having run. The
// exit codes keep the cases apart: 0 for success, 1 for no reply, 3 for a port that does not open,
// 4 for output that cannot be written.
class TestCliPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portsShowsEachState();
    void portsOnFullOutputFails();
    void portsAsJson();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
    void rememberedPortsReachTheCommands();
    void noReplyNamesTheDevice();
    void permissionHintNamesAGroupThatHasAccess_data();
    void permissionHintNamesAGroupThatHasAccess();
};

void TestCliPorts::portsShowsEachState()
{
    CPtyPair freePty;
    CPtyPair heldPty;
    CSimulatorProcess network(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--instant"), QStringLiteral("--tcp"), QStringLiteral("0")});
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    // Read while the process runs, since QProcess reports 0 once it has ended.
    const qint64 nHolder = holder.processId();
    const QString strLock = QStringLiteral("/run/lock/LCK..") + QFileInfo(heldPty.SlavePath()).fileName();
    // Where the tests may not write to the lock folder, the fifth row goes unchecked and the other
    // four still count.
    const bool bLocked = QFileInfo(QStringLiteral("/run/lock")).isWritable();
    if (bLocked) {
        QFile lock(strLock);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The pid is padded on the left to ten characters, so 1234 becomes six spaces, "1234" and
        // a newline. The file is closed, and so flushed, at the end of this block, before the
        // program looks at it.
        lock.write(QByteArray::number(nHolder).rightJustified(10, ' ') + '\n');
    }
    const CCliRun run = CCliRun::Run({QStringLiteral("ports")}, {}, {},
                                     PortsEnvironment({freePty.SlavePath(), QStringLiteral("/dev/no-such-adapter"),
                                                       network.SlavePath(), QString(), heldPty.SlavePath()}));
    // The lock and the process go before the first comparison, because a failing QCOMPARE leaves
    // the function at once and would leave the lock file behind.
    QFile::remove(strLock);
    holder.kill();
    holder.waitForFinished();

    QCOMPARE(run.m_nExitCode, 0);
    const QStringList lines = QString::fromUtf8(run.m_strOut).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("COM1  environment  %1  free").arg(freePty.SlavePath()));
    QCOMPARE(lines.value(1), QStringLiteral("COM2  environment  /dev/no-such-adapter  missing"));
    QCOMPARE(lines.value(2), QStringLiteral("COM3  environment  %1  free").arg(network.SlavePath()));
    QCOMPARE(lines.value(3), QStringLiteral("COM4  environment  -  missing"));
    if (bLocked)
        QCOMPARE(lines.value(4), QStringLiteral("COM5  environment  %1  held by process %2 (sleep)")
                                     .arg(heldPty.SlavePath())
                                     .arg(nHolder));
}

// The JSON says what the table says; names from the environment are shown,
// not obeyed, in both.
void TestCliPorts::portsAsJson()
{
    CPtyPair freePty;
    // The escape sequence would clear a terminal and the newline would split the table row in two.
    // Both bytes must come out as visible text, \x1B and \x0A, in the table and in the JSON alike.
    const QString strOdd = QStringLiteral("/dev/no\x1b[2Jsuch\nadapter");
    const QProcessEnvironment environment = PortsEnvironment({freePty.SlavePath(), strOdd});
    const CCliRun table = CCliRun::Run({QStringLiteral("ports")}, {}, {}, environment);
    QCOMPARE(table.m_nExitCode, 0);
    QVERIFY2(table.m_strOut.contains("COM2  environment  /dev/no\\x1B[2Jsuch\\x0Aadapter  missing\n"),
             table.m_strOut);
    const CCliRun run = CCliRun::Run(Args({"ports", "--json", "-"}), {}, {}, environment);
    QCOMPARE(run.m_nExitCode, 0);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.m_strOut, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, run.m_strOut);
    QCOMPARE(object.value(QLatin1String("command")).toString(), QStringLiteral("ports"));
    const QJsonArray ports = object.value(QLatin1String("ports")).toArray();
    QCOMPARE(ports.size(), 5);
    const QJsonObject first = ports.at(0).toObject();
    QCOMPARE(first.value(QLatin1String("port")).toString(), QStringLiteral("COM1"));
    QCOMPARE(first.value(QLatin1String("origin")).toString(), QStringLiteral("environment"));
    QCOMPARE(first.value(QLatin1String("target")).toString(), freePty.SlavePath());
    QCOMPARE(first.value(QLatin1String("opened")).toBool(), true);
    QCOMPARE(first.value(QLatin1String("state")).toString(), QStringLiteral("free"));
    QCOMPARE(ports.at(1).toObject().value(QLatin1String("target")).toString(), QStringLiteral("/dev/no\\x1B[2Jsuch\\x0Aadapter"));
    // The default is the opposite of what is expected, so a missing "opened" fails here too. For
    // COM1 above, a missing one reads as false and fails against true.
    QCOMPARE(ports.at(1).toObject().value(QLatin1String("opened")).toBool(true), false);
    QVERIFY(object.value(QLatin1String("settings")).toString().endsWith(QStringLiteral("DELVA/delva.conf")));
}

void TestCliPorts::portsOnFullOutputFails()
{
    // Each write to /dev/full fails as on a full disk, so the run must fail even though listing a
    // missing device is no error in itself.
    const CCliRun run = CCliRun::Run({QStringLiteral("ports")}, {}, QStringLiteral("/dev/full"),
                                     PortsEnvironment({QStringLiteral("/dev/no-such-adapter")}));
    QCOMPARE(run.m_nExitCode, 4);
    QVERIFY2(run.m_strErr.contains("Cannot write to standard output"), run.m_strErr);
}

void TestCliPorts::openFailureSaysWhy_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    // Made once and used for both columns, since a second call to ClosedPort() could give another
    // number.
    const QString strRefused = QStringLiteral("tcp://127.0.0.1:%1").arg(ClosedPort());
    QTest::newRow("missing device") << QStringLiteral("/dev/no-such-adapter")
                                    << QStringLiteral("/dev/no-such-adapter is not present.");
    QTest::newRow("refused") << strRefused << strRefused + QStringLiteral(" refused the connection.");
    QTest::newRow("not a port") << QStringLiteral("rfc2217://panel") << QStringLiteral("rfc2217://panel is no port name");
    // /dev/null is present and can be opened, so this row tells a device of the wrong kind from
    // one that is not there.
    QTest::newRow("no terminal") << QStringLiteral("/dev/null") << QStringLiteral("/dev/null is no serial port (not a terminal).");
}

void TestCliPorts::openFailureSaysWhy()
{
    QFETCH(QString, port);
    QFETCH(QString, reason);
    QElapsedTimer elapsed;
    elapsed.start();
    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), port, QStringLiteral("version")});
    // None of these failures may sit out a long timeout: the five seconds cover starting the
    // program as well.
    QVERIFY(elapsed.elapsed() < 5000);
    QCOMPARE(run.m_nExitCode, 3);
    const QStringList lines = QString::fromUtf8(run.m_strErr).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Open Com Failed!"));
    QVERIFY2(lines.value(1).startsWith(reason), qPrintable(lines.value(1)));
}

// What the window's Other... chose is COMn for delva-cli too, unless
// DELVA_COMn names it; "ports" says which.
void TestCliPorts::rememberedPortsReachTheCommands()
{
    CSimulatorProcess panel(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--instant")});
    CPtyPair other;
    QTemporaryDir config;
    // COM1 and COM2 are remembered, the rest are not. The two settings below must come after this
    // call, which strips DELVA_COMn. That leaves COM1 to its remembered port, overrules COM2,
    // makes COM3 set but empty, and leaves COM4 to detection.
    QProcessEnvironment environment = RememberedEnvironment(config, {panel.SlavePath(), other.SlavePath()});
    environment.insert(QStringLiteral("DELVA_COM2"), QStringLiteral("/dev/no-such-adapter"));
    environment.insert(QStringLiteral("DELVA_COM3"), QString());

    const CCliRun version = CCliRun::Run(Args({"--port", "COM1", "version"}), {}, {}, environment);
    QCOMPARE(version.m_nExitCode, 0);
    const CCliRun overridden = CCliRun::Run(Args({"--port", "COM2", "version"}), {}, {}, environment);
    QCOMPARE(overridden.m_nExitCode, 3);
    QVERIFY2(overridden.m_strErr.contains("COM2 (/dev/no-such-adapter)"), overridden.m_strErr);

    const CCliRun ports = CCliRun::Run({QStringLiteral("ports")}, {}, {}, environment);
    QCOMPARE(ports.m_nExitCode, 0);
    const QStringList lines = QString::fromUtf8(ports.m_strOut).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("COM1  remembered   %1  free").arg(panel.SlavePath()));
    QCOMPARE(lines.value(1), QStringLiteral("COM2  environment  /dev/no-such-adapter  missing"));
    QCOMPARE(lines.value(2), QStringLiteral("COM3  environment  -  missing"));
    // What is detected depends on the machine, so this row is checked only up to its origin.
    QVERIFY2(lines.value(3).startsWith(QStringLiteral("COM4  detected    ")), qPrintable(lines.value(3)));
    QVERIFY2(ports.m_strOut.contains(config.filePath(QStringLiteral("DELVA/delva.conf")).toUtf8()), ports.m_strOut);
}

void TestCliPorts::noReplyNamesTheDevice()
{
    CPtyPair silent;
    const CCliRun run = CCliRun::Run(Args({"--port", "COM1", "--reply-timeout", "100", "--trace", "version"}), {}, {},
                                     PortsEnvironment({silent.SlavePath()}));
    QCOMPARE(run.m_nExitCode, 1);
    const QString strWhere = QStringLiteral("COM1 (%1)").arg(silent.SlavePath());
    // With --trace the error stream carries trace lines first, so only its end is compared. That
    // end names both the port asked for and the device behind it.
    QVERIFY2(run.m_strErr.endsWith(QStringLiteral("Inquire Failed!\nsent \"/+2400;\", got nothing\nNo reply from %1.\n"
                                                  "See \"When the panel does not answer\" in delva-cli(1) or the "
                                                  "README.\n")
                                       .arg(strWhere)
                                       .toUtf8()),
             run.m_strErr);
    QVERIFY2(run.m_strErr.contains(QStringLiteral(" port  %1\n").arg(strWhere).toUtf8()), run.m_strErr);
}

// The third row is the telling one: with 0640 the group may read but not write, so joining it
// would not open the port for use and the group must not be named. %1 is filled in by the test
// with the group's name.
void TestCliPorts::permissionHintNamesAGroupThatHasAccess_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    QTest::newRow("owner only") << 0600 << QStringLiteral("only its owner root may use it.");
    QTest::newRow("group may read and write") << 0660 << QStringLiteral("it belongs to group %1. Run sudo usermod -aG %1 $USER");
    QTest::newRow("group may only read") << 0640 << QStringLiteral("only its owner root may use it.");
}

// A copy of a terminal's device node that root owns, opened by a user who
// may not: the advice names a group only when joining it would help.
void TestCliPorts::permissionHintNamesAGroupThatHasAccess()
{
    QFETCH(int, mode);
    QFETCH(QString, reason);
    const group* pGroup = ::getgrnam("dialout");
    // Making the node and switching user need root. getgrnam() gives null for an unknown group, so
    // this check must come before gr_gid is used.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty() || !pGroup)
        QSKIP("needs root, runuser and the dialout group to open a device as another user");
    CPtyPair terminal;
    struct stat info{};
    // st_rdev identifies the terminal itself; a node made with it leads to the same device under
    // permissions the test can choose.
    QCOMPARE(::stat(QFile::encodeName(terminal.SlavePath()).constData(), &info), 0);
    QTemporaryDir folder;
    // QTemporaryDir lets only its owner in. The other user has to pass through the folder to reach
    // the node, or the failure would be about the folder and not the device.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther | QFile::ExeGroup));
    const QString strNode = folder.filePath(QStringLiteral("ttyTEST0"));
    const QByteArray node = QFile::encodeName(strNode);
    if (::mknod(node.constData(), S_IFCHR | 0600, info.st_rdev) != 0)
        QSKIP("no device nodes in the temporary folder");
    QCOMPARE(::chown(node.constData(), 0, pGroup->gr_gid), 0);
    // chmod() ignores the umask, which mknod() obeys, so the mode is exactly the row's.
    QCOMPARE(::chmod(node.constData(), mode_t(mode)), 0);

    // The build may sit in a folder only its owner may enter (a mktemp -d
    // clone): the other user runs a copy of the program beside the node.
    const QString strCli = folder.filePath(QStringLiteral("delva-cli"));
    QVERIFY(QFile::copy(QStringLiteral(DELVA_CLI_PATH), strCli));

    QProcess process;
    process.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                              strCli, QStringLiteral("--port"), strNode, QStringLiteral("version")});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitCode(), 3);
    // arg() puts the name in place of both %1 marks of the group row; the other rows have no mark
    // and stay as they are.
    QVERIFY2(err.contains(reason.arg(QString::fromLocal8Bit(pGroup->gr_name)).toUtf8()), err);
}

QTEST_GUILESS_MAIN(TestCliPorts)
#include "tst_cli_ports.moc"
