/*
 * Checks how the names COM1 to COM5 are turned into devices, how chosen targets are remembered in
 * a settings file, and how failures are classified and worded in English and Chinese. Most tests
 * are table driven: a _data slot fills rows and the slot of the matching name runs once for each
 * row. Device lists are built from strings and handed to the port map, so the order and binding
 * tests need no hardware. Bindings, assignments and environment variables outlive a single test,
 * so a test that sets them has to put them back before the next one runs.
 */
#include "PortFailureText.h"
#include "PortMap.h"
#include "PortSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TestLanguage.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

// Fake device lists, written "path|by-id|by-path|serial|usb", the links as
// udev makes them.
CSerialDevice Device(const QString& strLine)
{
    // Empty fields are kept by split(), so "path|||serial" style gaps do not shift later fields.
    // Fields left off the end come back from value() as empty strings: "/dev/ttyS4" alone gives a
    // device with a path and nothing else.
    const QStringList fields = strLine.split(QLatin1Char('|'));
    CSerialDevice device;
    device.m_strPath = fields.value(0);
    device.m_strById = fields.value(1);
    device.m_strByPath = fields.value(2);
    device.m_strSerialNumber = fields.value(3);
    device.m_bUsb = fields.value(4) == QLatin1String("usb");
    // Only lines marked usb get a description. assignmentComesFirst() expects this text back from
    // Describe(), so the two must change together.
    device.m_strDescription = device.m_bUsb ? QStringLiteral("FT232R USB UART") : QString();
    return device;
}

// Keeps the order of the lines, so a row can hand over the ports unsorted on purpose.
QList<CSerialDevice> Devices(const QStringList& lines)
{
    QList<CSerialDevice> devices;
    for (const QString& strLine : lines)
        devices << Device(strLine);
    return devices;
}

// What COM1..COM5 resolve to in present, "-" for none.
QStringList Resolved(const QList<CSerialDevice>& present)
{
    // One entry per port number, failures included, so the position in the list tells the port.
    // The expected lists in the tables have five entries and must grow with kPortCount.
    QStringList resolved;
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort) {
        CPortError error;
        const QString strTarget = CPortMap::Resolve(CPortMap::PortName(nPort), present, error);
        resolved << (strTarget.isEmpty() ? QStringLiteral("-") : strTarget);
    }
    return resolved;
}

const QString kBuiltIn = QStringLiteral("/dev/ttyS4");
// A and B differ in path, by-id name, by-path name and serial number, so a row can change one of
// these and leave the others to identify the adapter.
const QString kAdapterA = QStringLiteral("/dev/ttyUSB0|/dev/serial/by-id/usb-FTDI_A-if00|/dev/serial/by-path/usb-1.2|A|usb");
const QString kAdapterB = QStringLiteral("/dev/ttyUSB1|/dev/serial/by-id/usb-FTDI_B-if00|/dev/serial/by-path/usb-1.3|B|usb");
// Two adapters without serial numbers share a by-id name; their sockets differ.
const QString kPlainC = QStringLiteral("/dev/ttyUSB2|/dev/serial/by-id/usb-1a86_Serial-if00|/dev/serial/by-path/usb-1.4||usb");
const QString kPlainD = QStringLiteral("/dev/ttyUSB3|/dev/serial/by-id/usb-1a86_Serial-if00|/dev/serial/by-path/usb-1.5||usb");

// A settings folder of the test's own: the test mode's is shared by every
// test program, which may run side by side.
class CPrivateConfig
{
public:
    CPrivateConfig()
    {
        // Test mode uses a fixed config folder and passes over XDG_CONFIG_HOME, so it must be off
        // for the variable to count.
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
    }
    // Leaves test mode on, whatever it was before, so that code run afterwards does not reach the
    // user's real settings. The folder still exists while this body runs; it goes with the member
    // afterwards.
    ~CPrivateConfig()
    {
        qunsetenv("XDG_CONFIG_HOME");
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    // Deletes the folder and its contents when destroyed, so the settings file inside needs no
    // removal of its own.
    QTemporaryDir m_folder;
};

} // namespace

// QTest runs the private slots in the order declared here. There is no init() or cleanup() slot,
// so each test clears the state it depends on by itself.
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
    void order_data();
    void order();
    void binding_data();
    void binding();
    void assignmentComesFirst();
    void rememberedAssignments();
    void settingsOnlyFromARegularFile();
    void overlongRememberedValueIgnored();
    void failureReasons_data();
    void failureReasons();
    void systemErrors_data();
    void systemErrors();
};

// 0 is the answer for a name that is not mapped. That covers numbers just outside the range, COM0
// and COM6, as well as device paths; letter case does not matter.
void TestPortMap::portNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("COM1") << QStringLiteral("COM1") << 1;
    QTest::newRow("COM5") << QStringLiteral("COM5") << 5;
    QTest::newRow("COM6") << QStringLiteral("COM6") << 0;
    QTest::newRow("COM0") << QStringLiteral("COM0") << 0;
    QTest::newRow("lower case") << QStringLiteral("com1") << 1;
    QTest::newRow("mixed case") << QStringLiteral("Com5") << 5;
    QTest::newRow("path") << QStringLiteral("/dev/ttyUSB0") << 0;
}

void TestPortMap::portNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(CPortMap::PortNumber(name), number);
    // Checks the way back only for mapped names: "com1" gives 1, and PortName(1) must be "COM1".
    // For 0 there is no name to compare.
    if (number)
        QCOMPARE(CPortMap::PortName(number), name.toUpper());
}

// Names that are not COM1 to COM5 must come back unchanged. "ttyS1" therefore gets no "/dev/" put
// in front of it.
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
    // The variable's value is taken as the path as it stands; nothing in this test creates such a
    // file.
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

// Without bindings, adapters take the lowest COM numbers and built-in ports follow, each group
// sorted by number. Ports left over are "-".
void TestPortMap::order_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("built-in port after the adapter")
        << QStringList{kBuiltIn, kAdapterA} << QStringList{QStringLiteral("/dev/ttyUSB0"), kBuiltIn, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    // The ACM line has no usb field, so m_bUsb is false and the device name alone has to mark it
    // as an adapter. It moves ahead of ttyS0 although it is listed after it.
    QTest::newRow("ACM counts as an adapter")
        << QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS1")}
        << QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"), QStringLiteral("-"), QStringLiteral("-")};
    // Compared as text, "ttyUSB10" would come before "ttyUSB2". The input is in that wrong order,
    // so merely keeping the order fails too.
    QTest::newRow("numbers in order, not text")
        << QStringList{QStringLiteral("/dev/ttyUSB10||||usb"), QStringLiteral("/dev/ttyUSB2||||usb")}
        << QStringList{QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB10"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    QTest::newRow("nothing") << QStringList() << QStringList(5, QStringLiteral("-"));
}

void TestPortMap::order()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, expected);
    // A binding would take precedence over the plain order tested here.
    CPortMap::ClearBindings();
    QCOMPARE(Resolved(Devices(devices)), expected);
}

// The list atProbe is what Bind() sees; later is what is plugged in when the ports are resolved.
// The rows check that a COM number stays with its adapter although the kernel's ttyUSB numbers
// move.
void TestPortMap::binding_data()
{
    QTest::addColumn<QStringList>("atProbe");
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<QStringList>("expected");
    const QString strNone = QStringLiteral("-");
    QTest::newRow("unchanged") << QStringList{kBuiltIn, kAdapterA, kAdapterB} << QStringList{kBuiltIn, kAdapterA, kAdapterB}
                               << QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"), kBuiltIn, strNone, strNone};
    // A replugs and comes back as ttyUSB2; B took ttyUSB0 meanwhile.
    QTest::newRow("replug renumbers")
        << QStringList{kAdapterA, kAdapterB}
        << QStringList{QStringLiteral("/dev/ttyUSB2|/dev/serial/by-id/usb-FTDI_A-if00|/dev/serial/by-path/usb-1.2|A|usb"),
                       QStringLiteral("/dev/ttyUSB0|/dev/serial/by-id/usb-FTDI_B-if00|/dev/serial/by-path/usb-1.3|B|usb")}
        << QStringList{QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB0"), strNone, strNone, strNone};
    // The by-path name changes from usb-1.2 to usb-1.9 while by-id name and serial number stay. A
    // match by socket alone would lose COM1 here.
    QTest::newRow("serial number follows the adapter to another socket")
        << QStringList{kAdapterA}
        << QStringList{QStringLiteral("/dev/ttyUSB0|/dev/serial/by-id/usb-FTDI_A-if00|/dev/serial/by-path/usb-1.9|A|usb")}
        << QStringList{QStringLiteral("/dev/ttyUSB0"), strNone, strNone, strNone, strNone};
    // Unplugged: COM1 fails instead of opening B, which now is ttyUSB0.
    QTest::newRow("adapter gone")
        << QStringList{kAdapterA, kAdapterB}
        << QStringList{QStringLiteral("/dev/ttyUSB0|/dev/serial/by-id/usb-FTDI_B-if00|/dev/serial/by-path/usb-1.3|B|usb")}
        << QStringList{strNone, QStringLiteral("/dev/ttyUSB0"), strNone, strNone, strNone};
    // At the probe C in socket 1.4 becomes COM1 and D in socket 1.5 becomes COM2. Later socket 1.4
    // holds ttyUSB1 and socket 1.5 holds ttyUSB0, so COM1 must give ttyUSB1. The shared by-id name
    // cannot decide between them.
    QTest::newRow("without serial numbers: by socket")
        << QStringList{kPlainC, kPlainD}
        << QStringList{QStringLiteral("/dev/ttyUSB0|/dev/serial/by-id/usb-1a86_Serial-if00|/dev/serial/by-path/usb-1.5||usb"),
                       QStringLiteral("/dev/ttyUSB1|/dev/serial/by-id/usb-1a86_Serial-if00|/dev/serial/by-path/usb-1.4||usb")}
        << QStringList{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyUSB0"), strNone, strNone, strNone};
    // In a fresh order the adapter would come first and push the built-in port to COM2. The
    // binding keeps COM1 where it was, and the newcomer gets the next free number.
    QTest::newRow("an adapter plugged in after the probe")
        << QStringList{kBuiltIn} << QStringList{kBuiltIn, kAdapterA}
        << QStringList{kBuiltIn, QStringLiteral("/dev/ttyUSB0"), strNone, strNone, strNone};
}

void TestPortMap::binding()
{
    QFETCH(QStringList, atProbe);
    QFETCH(QStringList, later);
    QFETCH(QStringList, expected);
    CPortMap::Bind(Devices(atProbe));
    const QStringList resolved = Resolved(Devices(later));
    // Cleared before the comparison, because a failing QCOMPARE returns at once and would leave
    // the bindings to the following tests.
    CPortMap::ClearBindings();
    QCOMPARE(resolved, expected);
}

// Sets up all three sources for COM1 and takes them away from the top: an assignment beats the
// environment variable, and the variable beats the binding.
void TestPortMap::assignmentComesFirst()
{
    qputenv("DELVA_COM1", "/tmp/from-environment");
    CPortMap::Bind(Devices({kAdapterA}));
    QCOMPARE(Resolved(Devices({kAdapterA})).constFirst(), QStringLiteral("/tmp/from-environment"));
    CPortMap::Assign(1, QStringLiteral("rfc2217://10.0.0.7:2217"));
    QCOMPARE(Resolved(Devices({kAdapterA})).constFirst(), QStringLiteral("rfc2217://10.0.0.7:2217"));
    // For an assigned target Describe() gives the target's own text, not the description of the
    // adapter bound to the port.
    QCOMPARE(CPortMap::Describe(1, Devices({kAdapterA})), QStringLiteral("rfc2217://10.0.0.7:2217"));
    // Assigning an empty string takes the assignment away. With the variable gone as well, only
    // the binding is left to answer.
    CPortMap::Assign(1, QString());
    qunsetenv("DELVA_COM1");
    // The form is the description, a dash and the device name without "/dev/". The "adapter gone"
    // row in failureReasons_data() uses the same form.
    QCOMPARE(CPortMap::Describe(1, Devices({kAdapterA})), QStringLiteral("FT232R USB UART — ttyUSB0"));
    CPortMap::ClearBindings();
}

void TestPortMap::rememberedAssignments()
{
    // Keeps the writes below out of the user's own settings file.
    QStandardPaths::setTestModeEnabled(true);
    CPortSettings::Remember(2, QStringLiteral("tcp://10.0.0.7:4001"));
    CPortSettings::Remember(3, QStringLiteral("/dev/ttyUSB9"));
    // Remember() also assigns the port at once. Clearing both assignments here makes sure that
    // what is found after Restore() came from the file.
    CPortMap::Assign(2, QString());
    CPortMap::Assign(3, QString());
    qputenv("DELVA_COM3", "/tmp/named-at-start");
    CPortSettings::Restore();
    QCOMPARE(CPortMap::Assigned(2), QStringLiteral("tcp://10.0.0.7:4001"));
    // COM3 was remembered, yet Restore() must leave it unassigned: an assignment would beat the
    // variable, and the device named at start is meant to win.
    QCOMPARE(CPortMap::Assigned(3), QString());
    CPortError error;
    QCOMPARE(CPortMap::Resolve(QStringLiteral("COM3"), error), QStringLiteral("/tmp/named-at-start"));
    qunsetenv("DELVA_COM3");
    // Remembering an empty string removes both the stored entry and the current assignment, as the
    // two checks below confirm for COM2.
    CPortSettings::Remember(2, QString());
    CPortSettings::Remember(3, QString());
    QVERIFY(CPortSettings::Remembered(2).isEmpty());
    QVERIFY(CPortMap::Assigned(2).isEmpty());
}

// A FIFO in the settings file's place would block the first read for good.
void TestPortMap::settingsOnlyFromARegularFile()
{
    // Has to exist before FileName() is asked, so that the path lies in the private folder.
    const CPrivateConfig config;
    const QString strFile = CPortSettings::FileName();
    // mkfifo() creates only the last part of the path and fails if something already has that
    // name. Hence the folder is made first and a leftover file removed.
    QVERIFY(QDir().mkpath(QFileInfo(strFile).path()));
    QFile::remove(strFile);
    QCOMPARE(::mkfifo(QFile::encodeName(strFile).constData(), 0600), 0);
    // Runs on every return, a failed check included. It is declared after config and so is
    // destroyed first, while the folder still exists.
    const auto removeFifo = qScopeGuard([&strFile] { QFile::remove(strFile); });
    qputenv("DELVA_COM2", "");
    qunsetenv("DELVA_COM1");
    CPortMap::Assign(1, QStringLiteral("/dev/kept-from-before"));
    // Restore(), Remembered() and Remember() must each give this warning. One ignoreMessage()
    // covers one message, and the test fails if an expected message does not come, so it is
    // repeated before each call.
    const QRegularExpression note(QStringLiteral("is not a regular file; the remembered ports are ignored"));
    QTest::ignoreMessage(QtWarningMsg, note);
    CPortSettings::Restore();
    // An unusable file must not wipe what is assigned already; Restore() leaves COM1 as it was.
    QCOMPARE(CPortMap::Assigned(1), QStringLiteral("/dev/kept-from-before"));
    QTest::ignoreMessage(QtWarningMsg, note);
    QVERIFY(CPortSettings::Remembered(1).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, note);
    CPortSettings::Remember(1, QStringLiteral("/dev/ttyUSB3"));
    // The value cannot be stored, but it still holds for the running program.
    QCOMPARE(CPortMap::Assigned(1), QStringLiteral("/dev/ttyUSB3"));
    // The FIFO must still be in place: saving must not have put a regular file there. isFile()
    // follows symbolic links, so links are asked about separately.
    QVERIFY(QFileInfo(strFile).isSymLink() || !QFileInfo(strFile).isFile());
    CPortMap::Assign(1, QString());
    qunsetenv("DELVA_COM2");
}

void TestPortMap::overlongRememberedValueIgnored()
{
    const CPrivateConfig config;
    // A variable naming a port keeps its remembered value from being restored, as
    // rememberedAssignments() shows for COM3. Both must be unset for the checks below to depend on
    // the file alone.
    qunsetenv("DELVA_COM1");
    qunsetenv("DELVA_COM2");
    // The five characters of "/dev/" come on top of kLongestValue. With the limit of 4096 named in
    // the warnings, that makes 4101.
    const QString strLong = QStringLiteral("/dev/") + QString(CPortSettings::kLongestValue, QLatin1Char('x'));
    QTest::ignoreMessage(QtWarningMsg, "delva: a port name longer than 4096 characters is not taken.");
    CPortSettings::Remember(1, strLong);
    QVERIFY(CPortMap::Assigned(1).isEmpty());
    {
        // Written past CPortSettings, since Remember() has just refused this value. The block ends
        // before Restore() reads, because QSettings writes its changes to the file at the latest
        // when it is destroyed.
        QSettings file(CPortSettings::FileName(), QSettings::IniFormat);
        file.setValue(QStringLiteral("ports/COM1"), strLong);
    }
    // Cut to exactly the longest length allowed, which must still be accepted.
    CPortSettings::Remember(2, strLong.left(CPortSettings::kLongestValue));
    // Empties the assignments in memory, so that COM2 can only come back from the file.
    CPortMap::Assign(1, QString());
    CPortMap::Assign(2, QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the remembered COM1 in .* is longer than 4096 characters; ignored")));
    CPortSettings::Restore();
    QVERIFY(CPortMap::Assigned(1).isEmpty());
    // One entry that is too long must not stop the others from being restored.
    QCOMPARE(CPortMap::Assigned(2), strLong.left(CPortSettings::kLongestValue));
    // The file goes with the private folder, but the assignments in memory would stay; remembering
    // an empty string clears those too.
    CPortSettings::Remember(1, QString());
    CPortSettings::Remember(2, QString());
}

void TestPortMap::failureReasons_data()
{
    QTest::addColumn<CPortError>("error");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Fills the fields the rows share: the port as the user named it and the device it stands for.
    // Details that only some kinds have are set on the result.
    const auto make = [](CPortError::Kind kind, const QString& strPort, const QString& strDevice) {
        CPortError error;
        error.m_kind = kind;
        error.m_strPort = strPort;
        error.m_strDevice = strDevice;
        return error;
    };
    const QString strUsb = QStringLiteral("/dev/ttyUSB0");

    // The devices present are listed in the order given, joined by commas. When the list is empty,
    // as in the next row, the message advises plugging in an adapter instead.
    CPortError missing = make(CPortError::Kind::Missing, QStringLiteral("/dev/ttyUSB7"), QString());
    missing.m_presentDevices = QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS4")};
    QTest::newRow("missing") << missing << QStringLiteral("/dev/ttyUSB7 is not present. Serial ports present: /dev/ttyUSB0, /dev/ttyS4.")
                             << QStringLiteral("/dev/ttyUSB7 不存在。现有串口：/dev/ttyUSB0, /dev/ttyS4。");
    QTest::newRow("nothing present") << make(CPortError::Kind::Missing, QStringLiteral("COM2"), QString())
                                     << QStringLiteral("COM2 is not present, and there is no serial port at all. Plug in the adapter and try again.")
                                     << QStringLiteral("COM2 不存在，本机也没有任何串口。请插入串口适配器后重试。");
    // Here the device field holds a description rather than a path, and the message puts it in
    // brackets after the port.
    QTest::newRow("adapter gone") << make(CPortError::Kind::AdapterGone, QStringLiteral("COM1"), QStringLiteral("FT232R USB UART — ttyUSB0"))
                                  << QStringLiteral("The adapter of COM1 (FT232R USB UART — ttyUSB0) has been unplugged. Plug it in again, or choose another port.")
                                  << QStringLiteral("COM1 的适配器（FT232R USB UART — ttyUSB0）已拔出。请重新插入，或选择其他串口。");
    // Port and device differ, so the message shows both: "COM1 (/dev/ttyUSB0)". In the next row
    // they are equal and the name appears once; with no holder set, the program and process number
    // drop out.
    CPortError held = make(CPortError::Kind::Held, QStringLiteral("COM1"), strUsb);
    held.m_nHolderPid = 4711;
    held.m_strHolderName = QStringLiteral("minicom");
    QTest::newRow("held") << held << QStringLiteral("COM1 (/dev/ttyUSB0) is in use by another program: minicom (process 4711). Close it and try again.")
                          << QStringLiteral("COM1 (/dev/ttyUSB0) 正被另一个程序占用：minicom（进程 4711）。请关闭该程序后重试。");
    QTest::newRow("held, holder unseen") << make(CPortError::Kind::Held, strUsb, strUsb)
                                         << QStringLiteral("/dev/ttyUSB0 is in use by another program. Close it and try again.")
                                         << QStringLiteral("/dev/ttyUSB0 正被另一个程序占用。请关闭该程序后重试。");
    CPortError kept = make(CPortError::Kind::LockKept, strUsb, strUsb);
    kept.m_strLockFile = QStringLiteral("/run/lock/LCK..ttyUSB0");
    kept.m_bLockRemovable = true;
    QTest::newRow("lock kept") << kept
        << QStringLiteral("/dev/ttyUSB0 is locked by the lock file /run/lock/LCK..ttyUSB0, which names no running program. If no program is using /dev/ttyUSB0, remove the file: rm /run/lock/LCK..ttyUSB0")
        << QStringLiteral("/dev/ttyUSB0 被锁文件 /run/lock/LCK..ttyUSB0 锁定，但该文件没有指明正在运行的程序。如果确实没有程序在使用 /dev/ttyUSB0，请删除该文件：rm /run/lock/LCK..ttyUSB0");
    // A row keeps its own copy of the error, so kept can be changed and used again without
    // touching the row before.
    kept.m_strLockFile = QStringLiteral("/run/lock/LCK..it's mine");
    kept.m_bLockRemovable = false;
    // The name holds a quote and a space, so the command has to wrap it in single quotes and write
    // the inner quote as '\'' to be fit for pasting. The plain name in the row before stays
    // unquoted. The descriptive part of the message shows the name as it is.
    QTest::newRow("lock kept, another user's, quoted for the shell") << kept
        << QStringLiteral("/dev/ttyUSB0 is locked by the lock file /run/lock/LCK..it's mine, which names no running program and belongs to another user. If no program is using /dev/ttyUSB0, have its owner remove it, or remove it with sudo: sudo rm '/run/lock/LCK..it'\\''s mine'")
        << QStringLiteral("/dev/ttyUSB0 被锁文件 /run/lock/LCK..it's mine 锁定，但该文件没有指明正在运行的程序，且它属于其他用户。如果确实没有程序在使用 /dev/ttyUSB0，请由其所有者或用 sudo 删除该文件：sudo rm '/run/lock/LCK..it'\\''s mine'");
    QTest::newRow("exclusive mode left") << make(CPortError::Kind::ExclusiveLeft, strUsb, strUsb)
        << QStringLiteral("/dev/ttyUSB0 is in exclusive mode, but no program this user can see has it open. Close the program that uses it, or unplug the adapter and plug it in again; opening it once as root also frees it.")
        << QStringLiteral("/dev/ttyUSB0 处于独占模式，但看不到任何打开它的程序。请关闭使用它的程序，或拔下适配器后重新插入；以 root 身份打开一次也能解除。");
    CPortError permission = make(CPortError::Kind::NoPermission, strUsb, strUsb);
    permission.m_strGroup = QStringLiteral("dialout");
    QTest::newRow("no permission") << permission
                                   << QStringLiteral("No permission to open /dev/ttyUSB0; it belongs to group dialout. Run sudo usermod -aG dialout $USER, then log in again.")
                                   << QStringLiteral("没有打开 /dev/ttyUSB0 的权限；它属于 dialout 组。请运行 sudo usermod -aG dialout $USER，然后重新登录。");
    // The group stays dialout; the flag alone changes the advice from running usermod to logging
    // in again.
    permission.m_bMemberNotYetActive = true;
    QTest::newRow("member, not yet in this session") << permission
        << QStringLiteral("No permission to open /dev/ttyUSB0: you are in group dialout, but this session began before you joined it. Log out and in again.")
        << QStringLiteral("没有打开 /dev/ttyUSB0 的权限：您已在 dialout 组中，但本次登录早于加入该组。请注销后重新登录。");
    // No group is set, only an owner, so joining a group cannot be the advice.
    CPortError ownerOnly = make(CPortError::Kind::NoPermission, QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"));
    ownerOnly.m_strOwner = QStringLiteral("root");
    QTest::newRow("no permission, owner only") << ownerOnly
        << QStringLiteral("No permission to open COM1 (/dev/ttyS0): only its owner root may use it. Ask the administrator to give it a group you can join (a udev rule).")
        << QStringLiteral("没有打开 COM1 (/dev/ttyS0) 的权限：只有其所有者 root 可以使用它。请让管理员把它交给一个您可以加入的组（udev 规则）。");
    QTest::newRow("no terminal") << make(CPortError::Kind::NotSerial, QStringLiteral("/dev/null"), QStringLiteral("/dev/null"))
                                 << QStringLiteral("/dev/null is no serial port (not a terminal).")
                                 << QStringLiteral("/dev/null 不是串口（不是终端设备）。");
    QTest::newRow("line setup") << make(CPortError::Kind::LineSetup, strUsb, strUsb)
                                << QStringLiteral("/dev/ttyUSB0 cannot be set to 9600 baud, 8 data bits, no parity, 1 stop bit.")
                                << QStringLiteral("无法将 /dev/ttyUSB0 设为 9600 波特、8 位数据、无校验、1 位停止位。");
    const QString strServer = QStringLiteral("tcp://10.0.0.7:4001");
    QTest::newRow("refused") << make(CPortError::Kind::Refused, QStringLiteral("COM3"), strServer)
                             << QStringLiteral("COM3 (tcp://10.0.0.7:4001) refused the connection. Check the port number and that the device server is on.")
                             << QStringLiteral("COM3 (tcp://10.0.0.7:4001) 拒绝连接。请检查端口号，以及串口服务器是否开启。");
    QTest::newRow("unreachable") << make(CPortError::Kind::Unreachable, strServer, strServer)
                                 << QStringLiteral("tcp://10.0.0.7:4001 cannot be reached. Check the address and the network cable.")
                                 << QStringLiteral("无法到达 tcp://10.0.0.7:4001。请检查地址和网线。");
    // The 3 seconds here and the 16384 bytes in "setup flood" are not set on the error; they
    // belong to the expected wording and must follow any change of those limits.
    QTest::newRow("timed out") << make(CPortError::Kind::TimedOut, strServer, strServer)
                               << QStringLiteral("tcp://10.0.0.7:4001 did not answer within 3 seconds. Check the address and the network.")
                               << QStringLiteral("tcp://10.0.0.7:4001 在 3 秒内没有应答。请检查地址和网络。");
    CPortError closed = make(CPortError::Kind::ServerClosed, strServer, strServer);
    QTest::newRow("server closed") << closed << QStringLiteral("tcp://10.0.0.7:4001: the device server closed the connection.")
                                   << QStringLiteral("tcp://10.0.0.7:4001：串口服务器关闭了连接。");
    // The server's own words are appended untranslated in both languages.
    closed.m_strServerText = QStringLiteral("Port disabled");
    QTest::newRow("server closed, saying why") << closed
        << QStringLiteral("tcp://10.0.0.7:4001: the device server closed the connection, saying: Port disabled")
        << QStringLiteral("tcp://10.0.0.7:4001：串口服务器关闭了连接，并说：Port disabled");
    QTest::newRow("setup flood") << make(CPortError::Kind::SetupFlood, strServer, strServer)
        << QStringLiteral("tcp://10.0.0.7:4001 sent more than 16384 bytes before it answered the line settings; the connection was dropped.")
        << QStringLiteral("tcp://10.0.0.7:4001 在应答串口设置之前发送了超过 16384 字节，已断开。");
    QTest::newRow("too many open files") << make(CPortError::Kind::TooManyFiles, strUsb, strUsb)
        << QStringLiteral("/dev/ttyUSB0 could not be opened: too many open files. Close other programs, or serve fewer panels at once (--jobs).")
        << QStringLiteral("无法打开 /dev/ttyUSB0：打开的文件太多。请关闭其他程序，或用 --jobs 同时服务较少的面板。");
    // For a failure without a wording of its own the system's text is passed on as it is; only the
    // colon differs between the languages.
    CPortError other = make(CPortError::Kind::Other, strUsb, strUsb);
    other.m_strSystem = QStringLiteral("Input/output error");
    QTest::newRow("other") << other << QStringLiteral("/dev/ttyUSB0: Input/output error") << QStringLiteral("/dev/ttyUSB0：Input/output error");
}

void TestPortMap::failureReasons()
{
    QFETCH(CPortError, error);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // The same error is worded twice, so Message() has to follow the language in force at each
    // call and not keep an earlier text. Both texts start with a title line of their own.
    CTestLanguage language;
    QCOMPARE(CPortFailureText::Message(error), QStringLiteral("Open Com Failed!\n") + english);
    language.SwitchToChinese();
    QCOMPARE(CPortFailureText::Message(error), QStringLiteral("打开串口失败!\n") + chinese);
}

// Several system errors share a kind when the user's remedy is the same. EMFILE is the limit of
// one process and ENFILE that of the whole system, yet both become TooManyFiles. EIO stands for
// errors without a kind of their own.
void TestPortMap::systemErrors_data()
{
    QTest::addColumn<int>("systemError");
    QTest::addColumn<CPortError::Kind>("kind");
    QTest::newRow("ENOENT") << ENOENT << CPortError::Kind::Missing;
    QTest::newRow("ENODEV") << ENODEV << CPortError::Kind::Missing;
    QTest::newRow("EACCES") << EACCES << CPortError::Kind::NoPermission;
    QTest::newRow("EBUSY") << EBUSY << CPortError::Kind::Held;
    QTest::newRow("ENOTTY") << ENOTTY << CPortError::Kind::NotSerial;
    QTest::newRow("ECONNREFUSED") << ECONNREFUSED << CPortError::Kind::Refused;
    QTest::newRow("EHOSTUNREACH") << EHOSTUNREACH << CPortError::Kind::Unreachable;
    QTest::newRow("ENETUNREACH") << ENETUNREACH << CPortError::Kind::Unreachable;
    QTest::newRow("ETIMEDOUT") << ETIMEDOUT << CPortError::Kind::TimedOut;
    QTest::newRow("EMFILE") << EMFILE << CPortError::Kind::TooManyFiles;
    QTest::newRow("ENFILE") << ENFILE << CPortError::Kind::TooManyFiles;
    QTest::newRow("EIO") << EIO << CPortError::Kind::Other;
}

void TestPortMap::systemErrors()
{
    QFETCH(int, systemError);
    QFETCH(CPortError::Kind, kind);
    QCOMPARE(CPortError::KindOfSystemError(systemError), kind);
}

// Starts a QCoreApplication without any GUI, so the tests run without a display. The .moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
