// delva-cli ports, and the reason under "Open Com Failed!" on standard error.
#include "CliRun.h"
#include "PtyPair.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace {

quint16 ClosedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QProcessEnvironment PortsEnvironment(const QStringList& devices)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (int nPort = 1; nPort <= devices.size(); ++nPort)
        environment.insert(QStringLiteral("DELVA_COM%1").arg(nPort), devices.at(nPort - 1));
    return environment;
}

} // namespace

class TestCliPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portsShowsEachState();
    void portsOnFullOutputFails();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
};

void TestCliPorts::portsShowsEachState()
{
    CPtyPair freePty;
    CPtyPair heldPty;
    CSimulatorProcess network(QStringLiteral(TOVIK_SIM_PATH), {QStringLiteral("--instant"), QStringLiteral("--tcp"), QStringLiteral("0")});
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const qint64 nHolder = holder.processId();
    const QString strLock = QStringLiteral("/run/lock/LCK..") + QFileInfo(heldPty.SlavePath()).fileName();
    const bool bLocked = QFileInfo(QStringLiteral("/run/lock")).isWritable();
    if (bLocked) {
        QFile lock(strLock);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(nHolder).rightJustified(10, ' ') + '\n');
    }
    const CCliRun run = CCliRun::Run({QStringLiteral("ports")}, {}, {},
                                     PortsEnvironment({freePty.SlavePath(), QStringLiteral("/dev/no-such-adapter"),
                                                       network.SlavePath(), QString(), heldPty.SlavePath()}));
    QFile::remove(strLock);
    holder.kill();
    holder.waitForFinished();

    QCOMPARE(run.m_nExitCode, 0);
    const QStringList lines = QString::fromUtf8(run.m_strOut).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("COM1  %1  free").arg(freePty.SlavePath()));
    QCOMPARE(lines.value(1), QStringLiteral("COM2  /dev/no-such-adapter  missing"));
    QCOMPARE(lines.value(2), QStringLiteral("COM3  %1  free").arg(network.SlavePath()));
    QCOMPARE(lines.value(3), QStringLiteral("COM4  -  missing"));
    if (bLocked)
        QCOMPARE(lines.value(4), QStringLiteral("COM5  %1  held by process %2 (sleep)").arg(heldPty.SlavePath()).arg(nHolder));
}

void TestCliPorts::portsOnFullOutputFails()
{
    const CCliRun run = CCliRun::Run({QStringLiteral("ports")}, {}, QStringLiteral("/dev/full"),
                                     PortsEnvironment({QStringLiteral("/dev/no-such-adapter")}));
    QCOMPARE(run.m_nExitCode, 2);
    QVERIFY2(run.m_strErr.contains("Cannot write to standard output"), run.m_strErr);
}

void TestCliPorts::openFailureSaysWhy_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    const QString strRefused = QStringLiteral("tcp://127.0.0.1:%1").arg(ClosedPort());
    QTest::newRow("missing device") << QStringLiteral("/dev/no-such-adapter")
                                    << QStringLiteral("/dev/no-such-adapter is not present.");
    QTest::newRow("refused") << strRefused << strRefused + QStringLiteral(" refused the connection.");
    QTest::newRow("not a port") << QStringLiteral("rfc2217://panel") << QStringLiteral("rfc2217://panel is no port name");
}

void TestCliPorts::openFailureSaysWhy()
{
    QFETCH(QString, port);
    QFETCH(QString, reason);
    QElapsedTimer elapsed;
    elapsed.start();
    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), port, QStringLiteral("version")});
    QVERIFY(elapsed.elapsed() < 5000);
    QCOMPARE(run.m_nExitCode, 2);
    const QStringList lines = QString::fromUtf8(run.m_strErr).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Open Com Failed!"));
    QVERIFY2(lines.value(1).startsWith(reason), qPrintable(lines.value(1)));
}

QTEST_GUILESS_MAIN(TestCliPorts)
#include "tst_cli_ports.moc"
