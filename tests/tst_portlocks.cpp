// Other programs' claims on a serial device, and a line that refuses its
// settings, against the real system: lock files as terminal programs write
// them, the terminal's exclusive mode, a pseudo-terminal whose settings are
// locked by the kernel.
#include "PtyPair.h"
#include "SerialLock.h"
#include "SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kLockDirectory = QStringLiteral("/run/lock");

// A process that stays alive while the test needs a live holder.
class CHolderProcess
{
public:
    CHolderProcess()
    {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        m_process.waitForStarted();
    }
    ~CHolderProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

qint64 FinishedPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForStarted();
    const qint64 nPid = process.processId();
    process.waitForFinished();
    return nPid;
}

// What minicom and cu write: the pid in ten columns and a newline; Kermit
// and old UUCP: the pid as a binary int.
QByteArray LockContents(qint64 nPid, bool bBinary)
{
    if (bBinary) {
        const qint32 nValue = static_cast<qint32>(nPid);
        return QByteArray(reinterpret_cast<const char*>(&nValue), sizeof nValue);
    }
    return QByteArray::number(nPid).rightJustified(10, ' ') + '\n';
}

int ExclusiveFlag(const QString& strDevice)
{
    const int fd = ::open(strDevice.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int nExclusive = -1;
    if (::ioctl(fd, TIOCGEXCL, &nExclusive) != 0)
        nExclusive = -1;
    ::close(fd);
    return nExclusive;
}

} // namespace

class TestPortLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockFileOfAnotherProgram_data();
    void lockFileOfAnotherProgram();
    void lockPid_data();
    void lockPid();
    void exclusiveWhileOpen();
    void lineThatRefuses9600FailsTheOpen();
};

void TestPortLocks::lockFileOfAnotherProgram_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("baseName");
    QTest::addColumn<bool>("holderAlive");
    QTest::newRow("ten columns, live holder") << false << false << true;
    QTest::newRow("binary, live holder") << true << false << true;
    QTest::newRow("ten columns by base name, live holder") << false << true << true;
    QTest::newRow("ten columns, holder gone") << false << false << false;
    QTest::newRow("binary, holder gone") << true << false << false;
}

void TestPortLocks::lockFileOfAnotherProgram()
{
    QFETCH(bool, binary);
    QFETCH(bool, baseName);
    QFETCH(bool, holderAlive);
    if (!QFileInfo(kLockDirectory).isWritable())
        QSKIP("cannot write lock files here");
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const QString strName = baseName ? QFileInfo(pty.SlavePath()).fileName()
                                     : pty.SlavePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString strLockFile = kLockDirectory + QStringLiteral("/LCK..") + strName;
    QVERIFY2(!QFile::exists(strLockFile), qPrintable(strLockFile));
    CHolderProcess holder;
    const QByteArray contents = LockContents(holderAlive ? holder.Pid() : FinishedPid(), binary);
    {
        QFile lock(strLockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(contents), contents.size());
    }

    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    port.Close();
    QFile lock(strLockFile);
    const bool bLockLeft = lock.open(QIODevice::ReadOnly);
    const QByteArray left = bLockLeft ? lock.readAll() : QByteArray();
    QFile::remove(strLockFile);

    if (holderAlive) {
        QVERIFY(!bOpened);
        QCOMPARE(port.LastError().m_kind, CPortError::Kind::Held);
        QCOMPARE(port.LastError().m_nHolderPid, holder.Pid());
        QCOMPARE(port.LastError().m_strHolderName, QStringLiteral("sleep"));
        QVERIFY(bLockLeft);
        QCOMPARE(left, contents);
    } else {
        QVERIFY(bOpened);
        QVERIFY(!bLockLeft);
    }
}

void TestPortLocks::lockPid_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("ten columns") << QByteArray("      4711\n") << qint64(4711);
    QTest::newRow("Qt's own") << QByteArray("4711\ndelva\nhost\n") << qint64(4711);
    QTest::newRow("binary") << QByteArray("\x67\x12\x00\x00", 4) << qint64(0x1267);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("words") << QByteArray("held by me\n") << qint64(0);
    QTest::newRow("negative") << QByteArray("        -5\n") << qint64(0);
}

void TestPortLocks::lockPid()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, pid);
    QCOMPARE(CSerialLock::LockPid(contents).value_or(0), pid);
}

// Root passes the exclusive mode by, so the flag itself is what is checked.
void TestPortLocks::exclusiveWhileOpen()
{
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    CSerialPort port;
    QVERIFY(port.Open(pty.SlavePath()));
    QCOMPARE(ExclusiveFlag(pty.SlavePath()), 1);
    port.Close();
    QCOMPARE(ExclusiveFlag(pty.SlavePath()), 0);
}

// The kernel keeps locked settings whatever is asked, and says nothing.
void TestPortLocks::lineThatRefuses9600FailsTheOpen()
{
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const int fd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios tio{};
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    ::cfsetspeed(&tio, B19200);
    QCOMPARE(::tcsetattr(fd, TCSANOW, &tio), 0);
    termios locked{};
    locked.c_cflag = CBAUD;
    if (::ioctl(fd, TIOCSLCKTRMIOS, &locked) != 0) {
        ::close(fd);
        QSKIP("locking a terminal's settings needs CAP_SYS_ADMIN");
    }

    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    const int nExclusive = ExclusiveFlag(pty.SlavePath());
    const termios unlocked{};
    ::ioctl(fd, TIOCSLCKTRMIOS, &unlocked);
    ::close(fd);

    QVERIFY(!bOpened);
    QVERIFY(!port.IsOpen());
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::LineSetup);
    QCOMPARE(nExclusive, 0);
    QVERIFY(port.Open(pty.SlavePath()));
}

QTEST_GUILESS_MAIN(TestPortLocks)
#include "tst_portlocks.moc"
