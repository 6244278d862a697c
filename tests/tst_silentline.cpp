#include "PtyPair.h"
#include "SerialPort.h"

#include <QElapsedTimer>
#include <QTest>

// A read on a line that stays silent lasts the real total time-out of
// 10 ms per requested byte plus 100 ms. It waits 21 s, so it runs as a test
// of its own beside the others.
class TestSilentLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readTakesTheRealTotal();
};

void TestSilentLine::readTakesTheRealTotal()
{
    CPtyPair pty;
    CSerialPort port;
    QCOMPARE(port.DefaultTimeouts().ReadTotal(CSerialPort::kReadRequest), std::chrono::milliseconds(20580));
    QVERIFY(port.Open(pty.SlavePath()));
    QByteArray reply;
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(port.Read(reply), 0u);
    QVERIFY2(elapsed.elapsed() >= 20580 && elapsed.elapsed() < 21500, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(reply.isEmpty());
}

QTEST_GUILESS_MAIN(TestSilentLine)
#include "tst_silentline.moc"
