// Other programs' claims on a serial device, and a line that refuses its
// settings, against the real system: lock files as terminal programs write
// them, the terminal's exclusive mode, a pseudo-terminal whose settings are
// locked by the kernel; lock files that name no live program, and what no
// program should be able to put in the world-writable lock folder.
#include "CliRun.h"
#include "OpenFiles.h"
#include "PortFailureText.h"
#include "PtyPair.h"
#include "ResourceLimit.h"
#include "SerialLock.h"
#include "SerialPort.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// This is the real system folder and not a private one, so the tests skip when they cannot write
// to it and must clear away what they put there.
const QString kLockDirectory = QStringLiteral("/run/lock");

// A process that stays alive while the test needs a live holder.
class CHolderProcess
{
public:
    // Waiting for the start matters because processId() is 0 until the process runs. The sleep
    // ends by itself after 60 seconds if this program dies first.
    CHolderProcess()
    {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        m_process.waitForStarted();
    }
    // The wait after the kill reaps the child, so no zombie is left with its pid.
    ~CHolderProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Gives the pid of a process that has ended and been reaped. The id is read before the wait, since
// QProcess forgets it once the process has finished. It names nobody until the kernel hands the
// number out again.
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
        // Narrowed to four bytes, the size of a pid as an int, and copied in the byte order of
        // this machine.
        const qint32 nValue = static_cast<qint32>(nPid);
        return QByteArray(reinterpret_cast<const char*>(&nValue), sizeof nValue);
    }
    // Pid 4711 becomes six blanks, the four digits and a newline, 11 bytes in all.
    return QByteArray::number(nPid).rightJustified(10, ' ') + '\n';
}

// How the pid is written into the lock file. AsGiven writes the row's own bytes and uses no pid.
enum class LockForm { TenColumns, Bare, BareNewline, Binary, AsGiven };
// Which process the lock file names. Nobody means that no pid is looked up, so the row must bring
// its own contents.
enum class PidOf { Sleeper, Finished, LiveThreeDigits, DeadThreeDigits, Nobody };
// Held: refused, with the live holder named. Opened: the lock was stale, so it is removed and the
// port opens. Kept: refused and the file left in place, because its holder cannot be told.
enum class Verdict { Held, Opened, Kept };

// The switch has no default label, so a compiler that checks enum switches can point out a form
// added later.
QByteArray LockBytes(LockForm form, qint64 nPid, const QByteArray& given)
{
    switch (form) {
    case LockForm::TenColumns: return LockContents(nPid, false);
    case LockForm::Bare: return QByteArray::number(nPid);
    case LockForm::BareNewline: return QByteArray::number(nPid) + '\n';
    case LockForm::Binary: return LockContents(nPid, true);
    case LockForm::AsGiven: break;
    }
    return given;
}

// A process id of three digits, as "350\n" needs one, that is alive (or
// not); 0 when there is none.
qint64 ThreeDigitPid(bool bAlive)
{
    for (pid_t nPid = 100; nPid < 1000; ++nPid) {
        // Signal 0 sends nothing and just checks that the process exists. EPERM also means that it
        // exists, but belongs to another user.
        const bool bExists = ::kill(nPid, 0) == 0 || errno == EPERM;
        if (bExists == bAlive)
            return nPid;
    }
    return 0;
}

// The lock file Qt and lockdev would write for the pseudo-terminal.
QString LockFileOf(const CPtyPair& pty)
{
    // Cuts off "/dev/" and turns the remaining slashes into underscores: "/dev/pts/3" gives
    // "/run/lock/LCK..pts_3".
    return kLockDirectory + QStringLiteral("/LCK..") + pty.SlavePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
}

// Returns the contents, or "(gone)" when the file cannot be opened. An empty lock file gives empty
// bytes, so the two cases stay apart.
QByteArray ReadBack(const QString& strLockFile)
{
    QFile lock(strLockFile);
    return lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray("(gone)");
}

// delva-cli as user nobody, who holds no lock of root's.
CCliRun RunAsNobody(const QStringList& arguments)
{
    QProcess cli;
    // setpriv changes user and group, drops the supplementary groups and then runs the program in
    // its own place, so the exit code and output are those of the program.
    cli.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                     QStringLiteral("--clear-groups"), QStringLiteral(DELVA_CLI_PATH)}
                                             + arguments);
    CCliRun run;
    // The exit code is taken over only after a normal end within ten seconds. Otherwise
    // m_nExitCode keeps the value it was created with.
    if (cli.waitForFinished(10000) && cli.exitStatus() == QProcess::NormalExit)
        run.m_nExitCode = cli.exitCode();
    run.m_strOut = cli.readAllStandardOutput();
    run.m_strErr = cli.readAllStandardError();
    return run;
}

// Asks the kernel for the exclusive flag: 1 when set, 0 when clear, -1 when the device cannot be
// opened or asked. While the flag is set, an open without CAP_SYS_ADMIN fails, so an ordinary user
// gets -1 instead of 1.
int ExclusiveFlag(const QString& strDevice)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, and
    // O_NONBLOCK keeps the open from waiting for a carrier.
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

// A failed check returns from the slot at once. Tests that plant something in the shared lock
// folder therefore collect the outcome first, then remove the file, then compare;
// refusedAsAnotherUser leaves the removal to a scope guard.
class TestPortLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockFileOfAnotherProgram_data();
    void lockFileOfAnotherProgram();
    void lockPid_data();
    void lockPid();
    void lockFileForms_data();
    void lockFileForms();
    void lockFileThatIsNoFile_data();
    void lockFileThatIsNoFile();
    void zombieHoldsNothing();
    void refusedAsAnotherUser_data();
    void refusedAsAnotherUser();
    void exclusiveWhileOpen();
    void lineThatRefuses9600FailsTheOpen();
    void outOfDescriptorsIsNoHolder_data();
    void outOfDescriptorsIsNoHolder();
};

void TestPortLocks::lockFileOfAnotherProgram_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("baseName");
    QTest::addColumn<bool>("holderAlive");
    QTest::newRow("ten columns, live holder") << false << false << true;
    QTest::newRow("binary, live holder") << true << false << true;
    // By base name, "/dev/pts/3" is locked as "LCK..3" and not as "LCK..pts_3". The port must look
    // for both names.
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
    // The file is opened for plain writing and removed below, so a lock that is already there has
    // to stop the test before it is overwritten.
    QVERIFY2(!QFile::exists(strLockFile), qPrintable(strLockFile));
    CHolderProcess holder;
    const QByteArray contents = LockContents(holderAlive ? holder.Pid() : FinishedPid(), binary);
    {
        // The inner scope closes the file, which flushes the contents to disk before the port
        // looks at them.
        QFile lock(strLockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(contents), contents.size());
    }

    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    // Closing comes before the look at the lock file, so that a lock the port holds for itself is
    // not mistaken for the planted one. LastError() must keep its value through Close(), as it is
    // read further down.
    port.Close();
    QFile lock(strLockFile);
    const bool bLockLeft = lock.open(QIODevice::ReadOnly);
    const QByteArray left = bLockLeft ? lock.readAll() : QByteArray();
    QFile::remove(strLockFile);

    if (holderAlive) {
        // A refused open has to name the holder, by pid and by process name, and leave the other
        // program's file byte for byte as it was.
        QVERIFY(!bOpened);
        QCOMPARE(port.LastError().m_kind, CPortError::Kind::Held);
        QCOMPARE(port.LastError().m_nHolderPid, holder.Pid());
        QCOMPARE(port.LastError().m_strHolderName, QStringLiteral("sleep"));
        QVERIFY(bLockLeft);
        QCOMPARE(left, contents);
    } else {
        QVERIFY(bOpened);
        // The stale lock is gone, and the port has left none of its own behind after closing.
        QVERIFY(!bLockLeft);
    }
}

// A pid of 0 in this table means that no process id can be read from the contents.
void TestPortLocks::lockPid_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("ten columns") << QByteArray("      4711\n") << qint64(4711);
    // The pid stands alone on the first line, and the lines after it are ignored.
    QTest::newRow("Qt's own") << QByteArray("4711\ndelva\nhost\n") << qint64(4711);
    // The low byte comes first: 67 12 00 00 is 0x1267, which is 4711 again.
    QTest::newRow("binary") << QByteArray("\x67\x12\x00\x00", 4) << qint64(0x1267);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("words") << QByteArray("held by me\n") << qint64(0);
    QTest::newRow("negative") << QByteArray("        -5\n") << qint64(0);
    // Four bytes long, just like a binary pid, so the length alone cannot decide. As these are
    // digits and a newline, they have to be read as text.
    QTest::newRow("three digits and a newline") << QByteArray("350\n") << qint64(350);
    QTest::newRow("three digits") << QByteArray("350") << qint64(350);
    QTest::newRow("largest pid") << QByteArray("4194303\n") << qint64(4194303);
    QTest::newRow("zero") << QByteArray("         0\n") << qint64(0);
    QTest::newRow("binary zero") << QByteArray("\0\0\0\0", 4) << qint64(0);
    // As a signed int these bytes are -5. A negative number must not pass as a pid, because kill()
    // takes it for a process group.
    QTest::newRow("binary negative") << QByteArray("\xFB\xFF\xFF\xFF", 4) << qint64(0);
    // 2613 is '5', '\n' and two zero bytes: no text holds those.
    QTest::newRow("binary that starts like a digit") << QByteArray("\x35\x0A\x00\x00", 4) << qint64(2613);
    // Four bytes again, but neither a number in text nor, read as an int, within the range of
    // pids.
    QTest::newRow("four letters") << QByteArray("abcd") << qint64(0);
    // Digits followed by other words on the same line do not count, unlike the separate lines of
    // Qt's own file.
    QTest::newRow("number and words") << QByteArray("350 by me\n") << qint64(0);
    // The number needs more than 32 bits. Cutting it down to an int could yield the pid of some
    // unrelated process, so it has to be turned down as a whole.
    QTest::newRow("too big for a pid") << QByteArray("99999999999\n") << qint64(0);
    QTest::newRow("too big for any number") << QByteArray("99999999999999999999999\n") << qint64(0);
}

void TestPortLocks::lockFileForms_data()
{
    QTest::addColumn<LockForm>("form");
    QTest::addColumn<PidOf>("pidOf");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<Verdict>("verdict");
    // Takes the verdict before the optional contents but streams them the other way round, because
    // the values must follow the order of the columns.
    const auto row = [](const char* pszName, LockForm form, PidOf pidOf, Verdict verdict, const QByteArray& given = {}) {
        QTest::newRow(pszName) << form << pidOf << given << verdict;
    };
    row("ten columns, live", LockForm::TenColumns, PidOf::Sleeper, Verdict::Held);
    row("ten columns, dead", LockForm::TenColumns, PidOf::Finished, Verdict::Opened);
    row("binary, live", LockForm::Binary, PidOf::Sleeper, Verdict::Held);
    row("binary, dead", LockForm::Binary, PidOf::Finished, Verdict::Opened);
    row("bare, live", LockForm::Bare, PidOf::Sleeper, Verdict::Held);
    row("bare with newline, live", LockForm::BareNewline, PidOf::Sleeper, Verdict::Held);
    row("three digits and newline, live", LockForm::BareNewline, PidOf::LiveThreeDigits, Verdict::Held);
    row("three digits and newline, dead", LockForm::BareNewline, PidOf::DeadThreeDigits, Verdict::Opened);
    row("three digits, live", LockForm::Bare, PidOf::LiveThreeDigits, Verdict::Held);
    // A well-formed pid that no process has: the lock is stale, unlike the rows below, whose
    // contents name no process at all.
    row("4194303, dead", LockForm::AsGiven, PidOf::Nobody, Verdict::Opened, "4194303\n");
    row("garbage", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept, "held by me\n");
    row("empty", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept);
    row("pid 0", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept, "         0\n");
    row("negative", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept, "        -5\n");
    row("binary negative", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept, QByteArray("\xFB\xFF\xFF\xFF", 4));
    // 4096 digits are no pid in any form, and the file must be left just as it was.
    row("too long", LockForm::AsGiven, PidOf::Nobody, Verdict::Kept, QByteArray(4096, '1'));
}

// The lock is kept for a live holder and whenever its holder cannot be told;
// only a lock whose process is surely gone is removed.
void TestPortLocks::lockFileForms()
{
    QFETCH(LockForm, form);
    QFETCH(PidOf, pidOf);
    QFETCH(QByteArray, given);
    QFETCH(Verdict, verdict);
    if (!QFileInfo(kLockDirectory).isWritable())
        QSKIP("cannot write lock files here");
    CHolderProcess sleeper;
    qint64 nPid = 0;
    switch (pidOf) {
    case PidOf::Sleeper: nPid = sleeper.Pid(); break;
    case PidOf::Finished: nPid = FinishedPid(); break;
    case PidOf::LiveThreeDigits: nPid = ThreeDigitPid(true); break;
    case PidOf::DeadThreeDigits: nPid = ThreeDigitPid(false); break;
    case PidOf::Nobody: break;
    }
    // Zero comes back when no process id in the wanted state was found, and a lock file written
    // with it would test something else.
    if (pidOf != PidOf::Nobody && nPid == 0)
        QSKIP("no process id of that kind here");
    // If that process did exist, the row that expects its lock to be stale would fail for no fault
    // of the port.
    if (pidOf == PidOf::Nobody && ::kill(4194303, 0) == 0)
        QSKIP("process 4194303 exists");
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const QString strLockFile = LockFileOf(pty);
    const QByteArray contents = LockBytes(form, nPid, given);
    {
        QFile lock(strLockFile);
        // NewOnly fails if the file exists, so the lock of a real program is not overwritten here.
        QVERIFY(lock.open(QIODevice::NewOnly));
        QCOMPARE(lock.write(contents), contents.size());
    }
    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    // Closed before the read, so that a lock of the port's own is not taken for the planted one.
    port.Close();
    const QByteArray left = ReadBack(strLockFile);
    QFile::remove(strLockFile);

    QCOMPARE(bOpened, verdict == Verdict::Opened);
    // After a successful open the file must be gone; after a refusal the same bytes must still be
    // there.
    QCOMPARE(left, verdict == Verdict::Opened ? QByteArray("(gone)") : contents);
    if (verdict == Verdict::Held) {
        QCOMPARE(port.LastError().m_kind, CPortError::Kind::Held);
        QCOMPARE(port.LastError().m_nHolderPid, nPid);
    } else if (verdict == Verdict::Kept) {
        QCOMPARE(port.LastError().m_kind, CPortError::Kind::LockKept);
        // The user has to decide in this case, so the whole message is compared, including the
        // command with the full path of the lock file.
        QCOMPARE(CPortFailureText::Reason(port.LastError()),
                 QStringLiteral("%1 is locked by the lock file %2, which names no running program. If no program is using "
                                "%1, remove the file: rm %2")
                     .arg(pty.SlavePath(), strLockFile));
    }
}

void TestPortLocks::lockFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to a regular file") << QStringLiteral("link");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// Any local user can put these in the lock folder; a FIFO used to hang every
// program that opened the port.
void TestPortLocks::lockFileThatIsNoFile()
{
    QFETCH(QString, kind);
    if (!QFileInfo(kLockDirectory).isWritable())
        QSKIP("cannot write lock files here");
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const QString strLockFile = LockFileOf(pty);
    const QByteArray strPath = QFile::encodeName(strLockFile);
    CHolderProcess holder;
    QTemporaryDir dir;
    const QString strTarget = dir.filePath(QStringLiteral("pid"));
    {
        // The target names a process that has ended. As a regular lock file it would count as
        // stale and be removed, so a refusal of the link comes from the kind of file and not from
        // its contents.
        QFile target(strTarget);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(LockContents(FinishedPid(), false));
    }
    // A blocking open of a FIFO for reading waits until somebody opens it for writing, and nobody
    // does here.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(strPath.constData(), 0644), 0);
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(strTarget, strLockFile));
    else
        QCOMPARE(::mkdir(strPath.constData(), 0755), 0);

    const CCliRun run = CCliRun::Run({QStringLiteral("--port"), pty.SlavePath(), QStringLiteral("version")});
    struct stat left{};
    // lstat() looks at the entry itself and does not follow the link. Of the two calls below,
    // unlink() removes the FIFO or the link and rmdir() the folder; the one that does not fit
    // fails without harm.
    const bool bLeft = ::lstat(strPath.constData(), &left) == 0;
    ::unlink(strPath.constData());
    ::rmdir(strPath.constData());

    QCOMPARE(run.m_nExitCode, 3);
    // The message must name the path, or the user would not know what to clear away.
    QVERIFY2(run.m_strErr.contains(strPath), run.m_strErr.constData());
    QVERIFY(bLeft);
    // The target of the link must survive as well: removing through the link would let a planted
    // link delete a file elsewhere.
    QVERIFY(QFile::exists(strTarget));
}

// A zombie has let go of every descriptor; its lock is stale.
void TestPortLocks::zombieHoldsNothing()
{
    if (!QFileInfo(kLockDirectory).isWritable())
        QSKIP("cannot write lock files here");
    // The child leaves through _exit(), which skips the exit handlers and buffered output it
    // inherited from the test program.
    const pid_t nZombie = ::fork();
    if (nZombie == 0)
        ::_exit(0);
    QVERIFY(nZombie > 0);
    // The child stays a zombie until it is waited for, so the reaping is put off to the end of the
    // test.
    const auto reap = qScopeGuard([nZombie] { ::waitpid(nZombie, nullptr, 0); });
    // The child may not have ended yet when fork() returns, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(!CSerialLock::IsProcessAlive(nZombie));
    // kill() with signal 0 still succeeds for a zombie. It is therefore not enough to tell a live
    // holder, and IsProcessAlive must find out more.
    QCOMPARE(::kill(nZombie, 0), 0);
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const QString strLockFile = LockFileOf(pty);
    {
        QFile lock(strLockFile);
        QVERIFY(lock.open(QIODevice::NewOnly));
        lock.write(LockContents(nZombie, false));
    }
    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    port.Close();
    const bool bLockLeft = QFile::exists(strLockFile);
    QFile::remove(strLockFile);
    QVERIFY(bOpened);
    // The file named a pid that still exists, and the port must have removed it as stale all the
    // same.
    QVERIFY(!bLockLeft);
}

void TestPortLocks::refusedAsAnotherUser_data()
{
    QTest::addColumn<bool>("exclusive");
    QTest::addColumn<QFileDevice::Permissions>("lockPermissions");
    QTest::addColumn<QString>("reason");
    // %1 is the device and %2 the lock file. The test fills them in, as the pseudo-terminal is
    // created anew for each row.
    const QString strRootsLock = QStringLiteral(
        "%1 is locked by the lock file %2, which names no running program and belongs to another user. "
        "If no program is using %1, have its owner remove it, or remove it with sudo: sudo rm %2");
    // ReadOther lets the other user read the pid and find it stale; without it, as in the second
    // row, the contents stay unknown to that user.
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    QTest::newRow("stale lock of root") << false << readable << strRootsLock;
    // Its holder may be alive: it is kept, whatever it holds.
    QTest::newRow("lock of root this user cannot read") << false << (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                                       << strRootsLock;
    QTest::newRow("exclusive mode left behind") << true << readable
        << QStringLiteral("%1 is in exclusive mode, but no program this user can see has it open. Close the program that "
                          "uses it, or unplug the adapter and plug it in again; opening it once as root also frees it.");
}

// What root leaves behind keeps out everyone else: a stale lock file in the
// sticky lock folder, one this user cannot even read, or a terminal in
// exclusive mode.
void TestPortLocks::refusedAsAnotherUser()
{
    QFETCH(bool, exclusive);
    QFETCH(QFileDevice::Permissions, lockPermissions);
    QFETCH(QString, reason);
    // Root is needed to create a lock owned by somebody else and to change to another user.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("needs root and setpriv to act as another user");
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    const QByteArray strDevice = QFile::encodeName(pty.SlavePath());
    // Everybody may open the device now, so a refusal comes from the lock or the exclusive mode
    // and not from the file permissions.
    QCOMPARE(::chmod(strDevice.constData(), 0666), 0);
    const QString strLockFile = LockFileOf(pty);
    // Held open through the whole test so that the terminal, and the exclusive flag set on it,
    // stay in place while the other user tries.
    const int fd = ::open(strDevice.constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    // Runs on each way out of the test, including a failed check, and undoes both the exclusive
    // mode and the lock file.
    const auto release = qScopeGuard([fd, &strLockFile] {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        QFile::remove(strLockFile);
    });
    if (exclusive) {
        QCOMPARE(::ioctl(fd, TIOCEXCL), 0);
    } else {
        QFile lock(strLockFile);
        QVERIFY(lock.open(QIODevice::NewOnly));
        lock.write(LockContents(FinishedPid(), false));
        // Set after writing, so the contents are already in the file when its access is narrowed.
        QVERIFY(lock.setPermissions(lockPermissions));
    }

    const CCliRun run = RunAsNobody({QStringLiteral("--port"), pty.SlavePath(), QStringLiteral("version")});
    QCOMPARE(run.m_nExitCode, 3);
    // The text for exclusive mode has no %2, so it gets one argument; the other text takes both.
    QCOMPARE(QString::fromUtf8(run.m_strErr),
             QStringLiteral("Open Com Failed!\n") + (exclusive ? reason.arg(pty.SlavePath()) : reason.arg(pty.SlavePath(), strLockFile))
                 + QLatin1Char('\n'));
    // In a sticky folder only the owner of a file, the owner of the folder or root may remove it,
    // so root's lock must still be there.
    if (!exclusive)
        QVERIFY(QFile::exists(strLockFile));
}

void TestPortLocks::lockPid()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, pid);
    // An empty result is turned into 0 to fit the table. A lock that says 0 gives the same, as
    // neither names a process.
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
    // Opening the terminal again through the helper must find the mode off, or later programs
    // would be kept out.
    QCOMPARE(ExclusiveFlag(pty.SlavePath()), 0);
}

// The kernel keeps locked settings whatever is asked, and says nothing.
void TestPortLocks::lineThatRefuses9600FailsTheOpen()
{
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    // This descriptor sets the lock and later lifts it, independently of the port under test.
    const int fd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios tio{};
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    ::cfsetspeed(&tio, B19200);
    // The speed is set to 19200 before it is locked, so the 9600 the port asks for cannot take
    // effect.
    QCOMPARE(::tcsetattr(fd, TCSANOW, &tio), 0);
    termios locked{};
    // In this structure a set bit means that the matching setting may not change. CBAUD covers the
    // speed bits and leaves the other settings free.
    locked.c_cflag = CBAUD;
    if (::ioctl(fd, TIOCSLCKTRMIOS, &locked) != 0) {
        ::close(fd);
        QSKIP("locking a terminal's settings needs CAP_SYS_ADMIN");
    }

    CSerialPort port;
    const bool bOpened = port.Open(pty.SlavePath());
    // Read before the lock is lifted, and thus right after the failed open.
    const int nExclusive = ExclusiveFlag(pty.SlavePath());
    // With no bit set, the structure releases every setting again.
    const termios unlocked{};
    ::ioctl(fd, TIOCSLCKTRMIOS, &unlocked);
    ::close(fd);

    QVERIFY(!bOpened);
    QVERIFY(!port.IsOpen());
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::LineSetup);
    // A port that failed during setup must also give back the exclusive mode it may have taken on
    // the way.
    QCOMPARE(nExclusive, 0);
    // The same object opens once the speed is free, so a failed open leaves nothing behind that
    // blocks the next one.
    QVERIFY(port.Open(pty.SlavePath()));
}

void TestPortLocks::outOfDescriptorsIsNoHolder_data()
{
    QTest::addColumn<int>("freeDescriptors");
    // Not even the device itself can be opened here.
    QTest::newRow("none left") << 0;
    // The device opens, the lock file beside it does not.
    QTest::newRow("one left") << 1;
}

// A process out of descriptors is told so, not that another program holds
// the port.
void TestPortLocks::outOfDescriptorsIsNoHolder()
{
    QFETCH(int, freeDescriptors);
    CPtyPair pty;
    QVERIFY(pty.IsValid());
    CSerialPort port;
    QList<int> fillers;
    // Closes what is left in the list at the end of the test, also when a check fails halfway.
    const auto closeFillers = qScopeGuard([&fillers] {
        for (const int fd : std::as_const(fillers))
            ::close(fd);
    });
    {
        constexpr rlim_t kRoom = 64;
        // The limit is set just 64 above what is in use, so the loop below fills it with few calls
        // whatever the system's own limit is.
        const CResourceLimit limit(RLIMIT_NOFILE, rlim_t(COpenFiles::InUse()) + kRoom);
        QVERIFY(limit.Applied());
        // Copies standard error until the kernel refuses, which leaves no descriptor free.
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO))
            fillers << fd;
        // errno still belongs to the dup() that ended the loop, so this check has to come directly
        // after it.
        QVERIFY(COpenFiles::IsExhaustion(errno));
        // Gives back exactly as many descriptors as the row wants free.
        for (int i = 0; i < freeDescriptors; ++i)
            ::close(fillers.takeLast());
        // Tried while the descriptors are still used up. The reason is examined after the block.
        QVERIFY(!port.Open(pty.SlavePath()));
    }
    // Running out of descriptors must keep its own kind: reported as Held, it would send the user
    // looking for a program that does not exist.
    QCOMPARE(port.LastError().m_kind, CPortError::Kind::TooManyFiles);
    QVERIFY2(CPortFailureText::Reason(port.LastError()).contains(QStringLiteral("too many open files")),
             qPrintable(CPortFailureText::Reason(port.LastError())));
}

// No display is needed, since this main() creates a QCoreApplication, which QProcess also works
// with.
QTEST_GUILESS_MAIN(TestPortLocks)
#include "tst_portlocks.moc"
