#include "PortMap.h"

#include <QTest>

class TestPortMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portNumber_data();
    void portNumber();
    void devicePathPassesThrough_data();
    void devicePathPassesThrough();
    void environmentNamesTheDevice();
    void emptyVariableMeansNoDevice();
};

void TestPortMap::portNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("COM1") << QStringLiteral("COM1") << 1;
    QTest::newRow("COM5") << QStringLiteral("COM5") << 5;
    QTest::newRow("COM6") << QStringLiteral("COM6") << 0;
    QTest::newRow("COM0") << QStringLiteral("COM0") << 0;
    QTest::newRow("lower case") << QStringLiteral("com1") << 0;
    QTest::newRow("path") << QStringLiteral("/dev/ttyUSB0") << 0;
}

void TestPortMap::portNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(CPortMap::PortNumber(name), number);
    if (number)
        QCOMPARE(CPortMap::PortName(number), name);
}

void TestPortMap::devicePathPassesThrough_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("usb") << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("COM6 is no mapped port") << QStringLiteral("COM6");
    QTest::newRow("relative") << QStringLiteral("ttyS1");
}

void TestPortMap::devicePathPassesThrough()
{
    QFETCH(QString, name);
    QCOMPARE(CPortMap::DevicePath(name), name);
}

void TestPortMap::environmentNamesTheDevice()
{
    qputenv("DELVA_COM3", "/tmp/some-panel");
    QCOMPARE(CPortMap::DevicePath(QStringLiteral("COM3")), QStringLiteral("/tmp/some-panel"));
    qunsetenv("DELVA_COM3");
}

void TestPortMap::emptyVariableMeansNoDevice()
{
    qputenv("DELVA_COM2", "");
    QVERIFY(CPortMap::DevicePath(QStringLiteral("COM2")).isEmpty());
    qunsetenv("DELVA_COM2");
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
