/*
 * Checks the reading and writing of .tvk project files byte by byte, and what is left behind when
 * either goes wrong. Most tests build bytes from CTvkFixtures, pass them through CProjectFile and
 * compare the resulting CProject or fault. The offsets rest on one layout: 60 bytes of font, 4 of
 * colour, 17 of class description, then the key records from byte 81 on. Two promises run through
 * the failure tests: a rejected file leaves the caller's project as it was, and a failed save
 * leaves the earlier file as it was. Failing, sequential and endless devices, resource limits and
 * a forked child produce the faults.
 */
#include "FailingDevice.h"
#include "LanguageState.h"
#include "ProjectBytes.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ResourceLimit.h"
#include "RecordingSink.h"
#include "SequentialDevice.h"
#include "TestLanguage.h"
#include "TvkFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using Fault = CProjectResult::Fault;
// Lets QtTest keep a Fault in its data tables, which store values as QVariant, and fetch it again
// with QFETCH.
Q_DECLARE_METATYPE(CProjectResult::Fault)

namespace {

// Reads from memory through the same device interface a file uses. The result carries no file
// name, since the reader sees only a device.
CProjectResult ReadBytes(const QByteArray& bytes, CProject& project)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CProjectFile::Read(buffer, project);
}

// A project unlike the default in every part, to see that a rejected file
// leaves all of it alone.
CProject SampleProject()
{
    CProject project;
    project.m_lfKeyLabel.lfHeight = -31;
    project.m_lfKeyLabel.lfWeight = 700;
    project.m_lfKeyLabel.SetFaceName("Tahoma");
    project.m_crKeyLabel = MakeColorRef(9, 8, 7);
    // The label is built from the key's own number, for example "kept 01", so records that changed
    // places would show up as well as records that were overwritten.
    for (CKeyRecord& key : project.m_keys) {
        key.m_strLabel = "kept " + key.m_strKeyNo;
        key.m_strCommand = "cmd";
        key.m_nBaudIndex = 5;
    }
    return project;
}

// An unknown name gives an empty array, not a failure, so the caller has to check for that or its
// loop would test nothing.
QByteArray FixtureBytes(const QString& strName)
{
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All()) {
        if (fixture.strName == strName)
            return fixture.bytes;
    }
    return {};
}

QString FixturePath(const QString& strName)
{
    return QDir(QStringLiteral(DELVA_TVK_FIXTURES)).filePath(strName);
}


// What a save made in a child process reported. The child lowers its own
// file-size limit, so the operating system itself refuses the bytes, as on
// a full disk, while this process and its other files are untouched.
struct ChildSave
{
    // Has to be checked before the other two fields. They are filled from the report even when
    // that is empty, and an empty report parses as fault number 0.
    bool bRan = false;
    Fault fault = Fault::None;
    QString strMessage;
};

// The child saves, then sends the fault as a number, a newline and the message text through a
// pipe. The parent reads to the end of the pipe before it waits for the child, so a report larger
// than the pipe's capacity could not block both sides.
ChildSave SaveInChildWithFileLimit(const QString& strPath, const CProject& project, rlim_t nLimit)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t nChild = ::fork();
    if (nChild == 0) {
        ::close(pipeEnds[0]);
        // Writing past the file-size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with EFBIG instead, and the save can report that.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are lowered. This is harmless to the test run because
        // the child exits right after its report.
        const rlimit limit{nLimit, nLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const CProjectResult result = CProjectFile::SaveProject(strPath, project);
        const QByteArray report =
            QByteArray::number(int(result.m_fault)) + '\n' + CProjectResultText::Message(result, CLanguageState::Current()).toUtf8();
        // The limit covers files, not pipes, so the report still gets through. The _exit that
        // follows skips the exit handlers and buffered output the child inherited from the test
        // program, which would otherwise run or print twice.
        [[maybe_unused]] const ssize_t nWritten = ::write(pipeEnds[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray report;
    char buffer[512];
    // The read returns 0 only when every write end is closed. That is why the parent closes its
    // own copy first; otherwise this loop would wait for ever.
    for (ssize_t nRead; (nRead = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, nRead);
    ::close(pipeEnds[0]);
    int nStatus = 0;
    ChildSave save;
    // False if the fork failed (nChild is -1) or if a signal ended the child, so a crash while
    // saving is not taken for a reported fault.
    save.bRan = nChild > 0 && ::waitpid(nChild, &nStatus, 0) == nChild && WIFEXITED(nStatus);
    // Only the first newline separates the number from the text. The message has line breaks of
    // its own, and these stay in strMessage.
    const qsizetype nBreak = report.indexOf('\n');
    save.fault = Fault(report.left(nBreak).toInt());
    save.strMessage = QString::fromUtf8(report.mid(nBreak + 1));
    return save;
}

// Sequential and without end: the file's first 81 bytes, then a label that
// claims 4 GB and bytes that never stop, as a pipe from a runaway program.
class CEndlessDevice : public QIODevice
{
public:
    // The label prefix is read in steps: ff passes on to a 16-bit length, ff ff there passes on to
    // a 32-bit one, and ff ff ff ff is 4294967295 bytes.
    CEndlessDevice() : m_head(CTvkFixtures::DefaultFile().left(81) + QByteArray("\xff\xff\xff\xff\xff\xff\xff", 7)) {}
    // A sequential device has no size to ask for, so the reader can notice the excess only by
    // counting what it has received.
    bool isSequential() const override { return true; }
    qint64 Delivered() const { return m_nDelivered; }

protected:
    qint64 readData(char* pData, qint64 nMaxSize) override
    {
        // m_nDelivered is both the read position and the running total. The first 88 bytes come
        // from m_head and the rest are 'x'. Each request is filled completely, so the reader is
        // never told of an end.
        for (qint64 i = 0; i < nMaxSize; ++i, ++m_nDelivered)
            pData[i] = m_nDelivered < m_head.size() ? m_head[m_nDelivered] : 'x';
        return nMaxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_nDelivered = 0;
};

} // namespace

// QtTest runs a test once for each row that the slot of the same name with _data has set up. The
// class has no fields, so tests share nothing through it.
class TestProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultProjectSavedAndReadBack();
    void exampleRecordIsFifteenBytes();
    void logFontFieldByField();
    void colourIsRedGreenBlueZero();
    void stringPrefix_data();
    void stringPrefix();
    void longerPrefixesAreReadAndRewrittenShort();
    void wideString_data();
    void wideString();
    void recordsGoToKeysByPosition();
    void rejectedFileChangesNothing_data();
    void rejectedFileChangesNothing();
    void everyTruncationIsRejected();
    void readFailsAfterBytes();
    void sequentialDeviceReadsAlike();
    void claimedFourGigabytesFailsAtOnce();
    void fixtures_data();
    void fixtures();
    void fixtureFolderHoldsOnlyTheList();
    void writeFailsAfterBytes_data();
    void writeFailsAfterBytes();
    void saveAndLoadFile();
    void failedSaveKeepsEarlierFile();
    void fullDiskKeepsEveryByte_data();
    void fullDiskKeepsEveryByte();
    void specialTargetsAreNotReplaced();
    void linkToAFileIsFollowed();
    void oversizedFileIsRefused();
    void endlessPipeIsRefused();
    void unrepresentableNameIsNotWritten();
    void cannotOpen();
    void windowOpensOnlyRegularFiles_data();
    void windowOpensOnlyRegularFiles();
    void cannotCreate();
    void messages_data();
    void messages();
    void reportGoesToMessageSink();
};

void TestProjectFile::defaultProjectSavedAndReadBack()
{
    const CProject original;
    const QByteArray bytes = CProjectBytes::Of(original);
    QCOMPARE(bytes, CTvkFixtures::DefaultFile());
    QCOMPARE(bytes.size(), 81 + CTvkFixtures::DefaultRecords().size());
    // ff ff announces a new class, 01 00 is schema 1, and 0b 00 is the length of the 11-letter
    // name. That makes 6 + 11 = 17 bytes from offset 64, so the records start at 81.
    QCOMPARE(bytes.mid(64, 17), QByteArray("\xff\xff\x01\x00\x0b\x00" "CMainButton", 17));

    // Reading over a project that differs throughout shows that each part is replaced. A field the
    // reader skipped would keep its sample value and fail the comparison.
    CProject project = SampleProject();
    QVERIFY(ReadBytes(bytes, project).Succeeded());
    QCOMPARE(project, original);
}

void TestProjectFile::exampleRecordIsFifteenBytes()
{
    const QByteArray bytes = CProjectBytes::Of(CProject());
    // In order: label "1" with its length (2 bytes), an empty command (1), another empty string
    // (1), the number 2 (4), key number "01" with its length (3) and the number 1 (4), which adds
    // up to 15.
    QCOMPARE(bytes.mid(81, 15), QByteArray("\x01\x31\x00\x00\x02\x00\x00\x00\x02\x30\x31\x01\x00\x00\x00", 15));
}

void TestProjectFile::logFontFieldByField()
{
    CProject project;
    CLogFont& font = project.m_lfKeyLabel;
    // Nearly every field gets a value of its own, so two fields written in the wrong order would
    // show.
    font.lfHeight = -2;
    // Four different bytes reveal the byte order: the file must hold 04 03 02 01, lowest byte
    // first.
    font.lfWidth = 0x01020304;
    font.lfEscapement = 900;
    font.lfOrientation = -900;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 2;
    font.lfStrikeOut = 3;
    font.lfCharSet = 134;
    font.lfOutPrecision = 5;
    font.lfClipPrecision = 6;
    font.lfQuality = 7;
    font.lfPitchAndFamily = 0x22;
    font.SetFaceName("Arial");
    // These two bytes lie behind the zero that ends "Arial". They must survive, because the face
    // name is written as a raw block of 32 bytes, not as a string.
    font.lfFaceName[20] = '\xcc';
    font.lfFaceName[31] = '\x01';

    // Five 4-byte numbers, eight single bytes and five letters make 33. For example, -900 is
    // fffffc7c and is stored as 7c fc ff ff. "Arial" is a literal of its own because its A would
    // otherwise be read as another hex digit of \x22.
    QByteArray expected("\xfe\xff\xff\xff\x04\x03\x02\x01\x84\x03\x00\x00\x7c\xfc\xff\xff\xbc\x02\x00\x00"
                        "\x01\x02\x03\x86\x05\x06\x07\x22" "Arial", 33);
    expected += QByteArray(32 - 5, '\0');
    // The face name starts at offset 28, after 5 * 4 + 8 bytes, so its characters 20 and 31 lie at
    // 48 and 59.
    expected[28 + 20] = '\xcc';
    expected[28 + 31] = '\x01';
    const QByteArray bytes = CProjectBytes::Of(project);
    QCOMPARE(bytes.left(60), expected);

    CProject readBack;
    QVERIFY(ReadBytes(bytes, readBack).Succeeded());
    QCOMPARE(readBack.m_lfKeyLabel, font);
}

void TestProjectFile::colourIsRedGreenBlueZero()
{
    CProject project;
    project.m_crKeyLabel = MakeColorRef(0x11, 0x22, 0x33);
    // The colour follows the 60 bytes of the font. The fourth byte is a zero that fills the value
    // up to 32 bits.
    QCOMPARE(CProjectBytes::Of(project).mid(60, 4), QByteArray("\x11\x22\x33\x00", 4));
}

void TestProjectFile::stringPrefix_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("prefix");

    // Rows with a zero byte in the prefix give the length explicitly, since QByteArray would
    // otherwise stop at the zero.
    QTest::newRow("empty") << 0 << QByteArray(1, '\0');
    QTest::newRow("254") << 254 << QByteArray("\xfe");
    // 255 no longer fits in one byte, because ff there means that a 16-bit length follows.
    QTest::newRow("255") << 255 << QByteArray("\xff\xff\x00", 3);
    QTest::newRow("256") << 256 << QByteArray("\xff\x00\x01", 3);
    QTest::newRow("65533") << 65533 << QByteArray("\xff\xfd\xff", 3);
    // 65534 would still fit in 16 bits, but ff fe ff is the marker of a wide string. The 32-bit
    // form therefore starts here, one value earlier than ff ff alone would demand.
    QTest::newRow("65534") << 65534 << QByteArray("\xff\xff\xff\xfe\xff\x00\x00", 7);
    QTest::newRow("65535") << 65535 << QByteArray("\xff\xff\xff\xff\xff\x00\x00", 7);
    // 70000 is 0x11170, stored lowest byte first as 70 11 01 00.
    QTest::newRow("70000") << 70000 << QByteArray("\xff\xff\xff\x70\x11\x01\x00", 7);
}

void TestProjectFile::stringPrefix()
{
    QFETCH(int, length);
    QFETCH(QByteArray, prefix);

    CProject project;
    project.m_keys[0].m_strLabel = QByteArray(length, 'x');
    const QByteArray bytes = CProjectBytes::Of(project);
    // The total size is checked as well, so that nothing after the label moved by a wrong amount.
    // With length 255, for instance, the file grows by 3 + 255 - 2 = 256 bytes.
    QCOMPARE(bytes.mid(81, prefix.size()), prefix);
    // The default label "1" took two bytes.
    QCOMPARE(bytes.size(), CTvkFixtures::DefaultFile().size() - 2 + prefix.size() + length);

    CProject readBack = SampleProject();
    QVERIFY(ReadBytes(bytes, readBack).Succeeded());
    QCOMPARE(readBack, project);
}

void TestProjectFile::longerPrefixesAreReadAndRewrittenShort()
{
    const QByteArray header = CTvkFixtures::DefaultFile().left(81);
    // Both strings are 3 bytes long but use the 16-bit and the 32-bit prefix, giving 3 + 3 + 7 + 3
    // = 16 bytes. "abc" stands apart from \x00 because its letters are hex digits too.
    const QByteArray file = header + QByteArray("\xff\x03\x00" "abc" "\xff\xff\xff\x03\x00\x00\x00" "xyz", 16)
        + QByteArray(1, '\0') + CTvkFixtures::Int32(2) + CTvkFixtures::String("01") + CTvkFixtures::Int32(1)
        + CTvkFixtures::DefaultRecords(1);
    CProject project;
    QVERIFY(ReadBytes(file, project).Succeeded());
    QCOMPARE(project.m_keys[0].m_strLabel, QByteArray("abc"));
    QCOMPARE(project.m_keys[0].m_strCommand, QByteArray("xyz"));
    // The writer picks the shortest prefix by length alone, so the long forms are not remembered
    // and each string comes back with a one-byte prefix.
    QCOMPARE(CProjectBytes::Of(project),
             header + CTvkFixtures::Record("abc", "xyz", {}, 2, "01", 1) + CTvkFixtures::DefaultRecords(1));
}

void TestProjectFile::wideString_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("ansi");

    // After the marker ff fe ff comes the count in 16-bit units, not bytes: 02 means the four
    // bytes for U+6295 and U+5F71. The project stores them in GBK, here two bytes for each
    // character.
    QTest::newRow("Chinese") << QByteArray("\xff\xfe\xff\x02\x95\x62\x71\x5f", 8) << QByteArray("\xcd\xb6\xd3\xb0");
    QTest::newRow("empty") << QByteArray("\xff\xfe\xff\x00", 4) << QByteArray();
    QTest::newRow("ASCII") << QByteArray("\xff\xfe\xff\x02" "A\0B\0", 8) << QByteArray("AB");
    // The count 00 01 is 256 units, or 512 bytes. The literal's closing zero serves as the high
    // byte of Z, and 510 more zeros make the other 255 units. These zeros are characters of the
    // label and must not cut it short.
    QTest::newRow("16-bit count") << QByteArray("\xff\xfe\xff\xff\x00\x01" "Z", 8) + QByteArray(510, '\0')
                                  << QByteArray(1, 'Z') + QByteArray(255, '\0');
    QTest::newRow("32-bit count") << QByteArray("\xff\xfe\xff\xff\xff\xff\x01\x00\x00\x00" "Q\0", 12) << QByteArray("Q");
    // Three units, but the first two are a surrogate pair for a single character. GBK has no form
    // for it, so the pair becomes one question mark, not two.
    QTest::newRow("no GBK form") << QByteArray("\xff\xfe\xff\x03\x3d\xd8\x00\xde" "a\0", 10) << QByteArray("?a");
}

void TestProjectFile::wideString()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, ansi);

    // The two zero bytes are the empty strings after the label. DefaultRecords(1) supplies the
    // records from the second key on.
    const QByteArray file = CTvkFixtures::DefaultFile().left(81) + encoded + QByteArray(2, '\0')
        + CTvkFixtures::Int32(2) + CTvkFixtures::String("01") + CTvkFixtures::Int32(1) + CTvkFixtures::DefaultRecords(1);
    CProject project;
    QVERIFY(ReadBytes(file, project).Succeeded());
    QCOMPARE(project.m_keys[0].m_strLabel, ansi);
    // The key number and the next record come out right only if the reader consumed exactly the
    // bytes of the wide string, so they check its length handling too.
    QCOMPARE(project.m_keys[0].m_strKeyNo, QByteArray("01"));
    QCOMPARE(project.m_keys[1], CProject().m_keys[1]);
}

void TestProjectFile::recordsGoToKeysByPosition()
{
    // The first record claims key number "05", which the fifth key also bears by default. The
    // number is only content: the record must land in m_keys[0] and leave m_keys[4] alone.
    const QByteArray file = CTvkFixtures::DefaultFile().left(81) + CTvkFixtures::Record("1", "A1B2", {}, 2, "05", 2)
        + CTvkFixtures::DefaultRecords(1);
    CProject project;
    QVERIFY(ReadBytes(file, project).Succeeded());
    QCOMPARE(project.m_keys[0].m_strKeyNo, QByteArray("05"));
    QCOMPARE(project.m_keys[0].m_strCommand, QByteArray("A1B2"));
    QCOMPARE(project.m_keys[4].m_strKeyNo, QByteArray("05"));
    QCOMPARE(project.m_keys[4].m_strCommand, QByteArray());
    // Saving keeps the same order and the doubled number, so the file comes back byte for byte.
    QCOMPARE(CProjectBytes::Of(project), file);
}

void TestProjectFile::rejectedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Fault>("fault");

    // The 64 valid bytes before the class description. Each row below then spoils one thing after
    // them, apart from the row that tests which of two faults wins.
    const QByteArray start = CTvkFixtures::LogFont(40, 20, "Courier") + QByteArray("\x01\x02\x03\x00", 4);
    const QByteArray records = CTvkFixtures::DefaultRecords();
    QTest::newRow("other tag") << start + CTvkFixtures::ClassDescription(0x8001) + records << Fault::BadFormat;
    QTest::newRow("null tag") << start + CTvkFixtures::ClassDescription(0x0000) + records << Fault::BadFormat;
    QTest::newRow("name differs in case") << start + CTvkFixtures::ClassDescription(0xFFFF, 1, "CMainbutton") + records
                                          << Fault::UnexpectedClass;
    QTest::newRow("other name") << start + CTvkFixtures::ClassDescription(0xFFFF, 1, "CMainButtonX") + records
                                << Fault::UnexpectedClass;
    QTest::newRow("schema 2") << start + CTvkFixtures::ClassDescription(0xFFFF, 2) + records << Fault::WrongSchema;
    QTest::newRow("schema 0") << start + CTvkFixtures::ClassDescription(0xFFFF, 0) + records << Fault::WrongSchema;
    // Both the name and the schema are wrong here, and the fault about the name must win.
    QTest::newRow("name checked before schema")
        << start + CTvkFixtures::ClassDescription(0xFFFF, 2, "CMainbutton") + records << Fault::UnexpectedClass;
    // Names of 64 and 63 letters must give the same fault as any other wrong name, so length makes
    // no difference to what is reported.
    QTest::newRow("name length 64") << start + CTvkFixtures::ClassDescription(0xFFFF, 1, QByteArray(64, 'C')) + records
                                    << Fault::UnexpectedClass;
    QTest::newRow("name length 63") << start + CTvkFixtures::ClassDescription(0xFFFF, 1, QByteArray(63, 'C')) + records
                                    << Fault::UnexpectedClass;
    // The bytes after the first marker, where the count belongs, form a second marker. That is a
    // format fault, not a length to be followed.
    QTest::newRow("nested wide marker")
        << start + CTvkFixtures::ClassDescription() + QByteArray("\xff\xfe\xff\xff\xfe\xff\x00", 7) + records
        << Fault::BadFormat;
    // The records start from the second key, so there is one too few. The reader expects a fixed
    // number and runs into the end of the data.
    QTest::newRow("one record short") << start + CTvkFixtures::ClassDescription() + CTvkFixtures::DefaultRecords(1)
                                      << Fault::EndOfFile;
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All()) {
        if (fixture.expected != Fault::None)
            QTest::newRow(qPrintable(fixture.strName)) << fixture.bytes << fixture.expected;
    }
}

void TestProjectFile::rejectedFileChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(Fault, fault);

    const CProject before = SampleProject();
    CProject project = before;
    const CProjectResult result = ReadBytes(file, project);
    QCOMPARE(result.m_fault, fault);
    // Read() knows only a device. The file name is filled in by LoadProject, as the fixtures test
    // checks.
    QVERIFY(result.m_strFile.isEmpty());
    QCOMPARE(project, before);
}

void TestProjectFile::everyTruncationIsRejected()
{
    for (const QString& strName : {QStringLiteral("long-and-chinese.tvk"), QStringLiteral("wide-label.tvk"),
                                   QStringLiteral("non-minimal-prefixes.tvk")}) {
        const QByteArray file = FixtureBytes(strName);
        // Without this check a misspelt fixture name would give an empty file, and the inner loop
        // would pass without running once.
        QVERIFY(!file.isEmpty());
        const CProject before = SampleProject();
        // Goes through each length from 0 to one byte short of the whole, so cuts fall inside
        // length prefixes, text and numbers alike. A half-read prefix must count as a missing end,
        // not as some other fault.
        for (qsizetype nSize = 0; nSize < file.size(); ++nSize) {
            CProject project = before;
            const CProjectResult result = ReadBytes(file.left(nSize), project);
            QVERIFY2(result.m_fault == Fault::EndOfFile, qPrintable(strName + QString::number(nSize)));
            QVERIFY2(project == before, qPrintable(strName + QString::number(nSize)));
        }
    }
}

// The device claims the whole file but stops delivering part way, as a
// vanishing network share would.
void TestProjectFile::readFailsAfterBytes()
{
    const QByteArray file = FixtureBytes(QStringLiteral("long-and-chinese.tvk"));
    const CProject before = SampleProject();
    // The limits stop delivery in different parts: 10 is inside the font, 60 is just before the
    // colour, 70 is in the class description and 81 is where the first record starts. The later
    // ones fall among the records.
    for (qint64 nLimit : {0, 10, 60, 70, 81, 82, 90, 400, 1000}) {
        QVERIFY(nLimit < file.size());
        CFailingDevice device(nLimit, file);
        device.open(QIODevice::ReadOnly);
        CProject project = before;
        QCOMPARE(CProjectFile::Read(device, project).m_fault, Fault::EndOfFile);
        QCOMPARE(project, before);
    }
}

void TestProjectFile::sequentialDeviceReadsAlike()
{
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All()) {
        CProject fromBuffer = SampleProject();
        CProject fromPipe = SampleProject();
        CSequentialDevice pipe(fixture.bytes);
        pipe.open(QIODevice::ReadOnly);
        // Valid and faulty fixtures both go through the two devices. Fault and project have to
        // agree, so nothing in the reader may depend on seeking or on knowing the size.
        const CProjectResult bufferResult = ReadBytes(fixture.bytes, fromBuffer);
        const CProjectResult pipeResult = CProjectFile::Read(pipe, fromPipe);
        QVERIFY2(pipeResult.m_fault == bufferResult.m_fault, qPrintable(fixture.strName));
        QVERIFY2(fromPipe == fromBuffer, qPrintable(fixture.strName));
    }
}

// The file is 100 bytes and its first label claims 4 GB. The address space
// is capped a little above what is in use, so a reader that believed the
// claim would fail to allocate instead of passing.
void TestProjectFile::claimedFourGigabytesFailsAtOnce()
{
    QByteArray file = CTvkFixtures::DefaultFile().left(81) + QByteArray("\xff\xff\xff\xff\xff\xff\xff", 7);
    // 81 bytes of header and 7 of prefix make 88, and 12 bytes of filler follow where the label
    // claims 4294967295.
    file += QByteArray(100 - file.size(), 'x');
    QCOMPARE(file.size(), 100);

    // Measured before the limit is set, since the cap is this value plus 256 MiB. That leaves room
    // for ordinary work but is far below the 4 GiB claimed.
    const rlim_t nInUse = CResourceLimit::AddressSpaceInUse();
    QVERIFY(nInUse > 0);
    const CProject before = SampleProject();
    CProject fromBuffer = before;
    CProject fromPipe = before;
    CSequentialDevice pipe(file, 64);
    // Unbuffered, so that QIODevice does not put read sizes of its own in place of the reader's.
    // LargestRequest() is meant to show what the reader asked for.
    pipe.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Declared outside the block so that the comparisons can run after the cap's scope has ended.
    CProjectResult bufferResult;
    CProjectResult pipeResult;
    {
        const CResourceLimit cap(RLIMIT_AS, nInUse + 256 * 1024 * 1024);
        QVERIFY(cap.Applied());
        bufferResult = ReadBytes(file, fromBuffer);
        pipeResult = CProjectFile::Read(pipe, fromPipe);
    }
    QCOMPARE(bufferResult.m_fault, Fault::EndOfFile);
    QCOMPARE(pipeResult.m_fault, Fault::EndOfFile);
    QCOMPARE(fromBuffer, before);
    QCOMPARE(fromPipe, before);
    // The reader must fetch in pieces of at most 16 KiB, whatever length a prefix claims, so
    // memory grows with the bytes that arrive.
    QVERIFY(pipe.LargestRequest() <= 16 * 1024);
}

void TestProjectFile::fixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Fault>("fault");
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All())
        QTest::newRow(qPrintable(fixture.strName)) << fixture.strName << fixture.bytes << fixture.expected;
}

void TestProjectFile::fixtures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Fault, fault);

    QFile file(FixturePath(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), "remake with delva_make_tvk_fixtures tests/fixtures/tvk");
    // The file on disk must equal what the code generates now. A change to the fixtures list
    // without remaking the folder fails here.
    QCOMPARE(file.readAll(), bytes);

    const CProject before = SampleProject();
    CProject project = before;
    const CProjectResult result = CProjectFile::LoadProject(FixturePath(name), project);
    QCOMPARE(result.m_fault, fault);
    // The result names the file on success as well as on failure.
    QCOMPARE(result.m_strFile, FixturePath(name));
    if (fault != Fault::None) {
        QCOMPARE(project, before);
        return;
    }
    // What was read comes back unchanged through a rewrite.
    CProject readBack;
    // The rewritten bytes may differ from the fixture, for instance through shorter prefixes, so
    // the projects are compared and not the files.
    QVERIFY(ReadBytes(CProjectBytes::Of(project), readBack).Succeeded());
    QCOMPARE(readBack, project);
}

void TestProjectFile::fixtureFolderHoldsOnlyTheList()
{
    // Complements the fixtures test, which finds a listed file that is absent. This one also finds
    // a file in the folder that is not in the list. Both sides are sorted by name before they are
    // compared.
    QStringList names;
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All())
        names << fixture.strName;
    names.sort();
    QCOMPARE(QDir(QStringLiteral(DELVA_TVK_FIXTURES)).entryList({QStringLiteral("*.tvk")}, QDir::Files, QDir::Name),
             names);
}

void TestProjectFile::writeFailsAfterBytes_data()
{
    QTest::addColumn<int>("limit");
    const int nTotal = int(CTvkFixtures::DefaultFile().size());
    // The limits lie on both sides of each boundary: 59 and 60 for the font, 63 and 64 for the
    // colour, 80 and 81 for the class description, 95 and 96 for the first 15-byte record. The
    // last lacks a single byte.
    for (int nLimit : {0, 1, 59, 60, 63, 64, 80, 81, 95, 96, nTotal - 1})
        QTest::newRow(qPrintable(QString::number(nLimit))) << nLimit;
}

void TestProjectFile::writeFailsAfterBytes()
{
    QFETCH(int, limit);
    CFailingDevice device(limit);
    device.open(QIODevice::WriteOnly);
    const CProjectResult result = CProjectFile::Write(device, CProject());
    QCOMPARE(result.m_fault, Fault::WriteFailed);
    // What got through before the failure must be exactly the start of the correct file, so the
    // writer goes strictly front to back.
    QCOMPARE(device.Written(), CTvkFixtures::DefaultFile().left(limit));

    // A device with room for exactly the full size must succeed. This shows that the failures
    // above come from the limit and that nothing extra is written.
    CFailingDevice roomy(CTvkFixtures::DefaultFile().size());
    roomy.open(QIODevice::WriteOnly);
    QVERIFY(CProjectFile::Write(roomy, CProject()).Succeeded());
    QCOMPARE(roomy.Written(), CTvkFixtures::DefaultFile());
}

void TestProjectFile::saveAndLoadFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("default.tvk"));
    const CProject original = SampleProject();
    const CProjectResult saved = CProjectFile::SaveProject(strPath, original);
    QVERIFY(saved.Succeeded());
    QCOMPARE(saved.m_strFile, strPath);

    QFile file(strPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saving to a path must give the same bytes as writing to a device.
    QCOMPARE(file.readAll(), CProjectBytes::Of(original));

    CProject loaded;
    QVERIFY(CProjectFile::LoadProject(strPath, loaded).Succeeded());
    QCOMPARE(loaded, original);

    // Saving again replaces the file.
    QVERIFY(CProjectFile::SaveProject(strPath, CProject()).Succeeded());
    QVERIFY(CProjectFile::LoadProject(strPath, loaded).Succeeded());
    QCOMPARE(loaded, CProject());
}

// A file-size limit makes the disk "full" after a few kilobytes, for root
// too. The save must fail, say so, and leave the earlier file as it was.
void TestProjectFile::failedSaveKeepsEarlierFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("project.tvk"));
    QVERIFY(CProjectFile::SaveProject(strPath, CProject()).Succeeded());

    CProject bigger;
    // 100000 bytes in one command go far past the limit of 4096 set below, while the default
    // project saved first was written without any limit.
    bigger.m_keys[3].m_strCommand = QByteArray(100000, 'c');
    CProjectResult result;
    {
        // Ignored so that passing the limit gives a failed write instead of ending the test
        // program. The earlier handler is put back once the save is done.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const CResourceLimit limit(RLIMIT_FSIZE, 4096);
        QVERIFY(limit.Applied());
        result = CProjectFile::SaveProject(strPath, bigger);
        std::signal(SIGXFSZ, previousHandler);
    }
    QCOMPARE(result.m_fault, Fault::WriteFailed);
    QCOMPARE(result.m_strFile, strPath);

    QFile file(strPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), CTvkFixtures::DefaultFile());
    // Hidden files are listed too, so a temporary file left over from the failed save would be
    // noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("project.tvk")});
}

// A project small enough to sit in the write buffer until the end: the
// only failure comes when the file is committed.
void TestProjectFile::fullDiskKeepsEveryByte_data()
{
    QTest::addColumn<bool>("earlierFile");
    QTest::addColumn<int>("limit");
    // 64 bytes is less than even the 81 bytes before the first record, so no project fits. A limit
    // of 0 refuses the very first byte.
    QTest::newRow("over an earlier file") << true << 64;
    QTest::newRow("new file") << false << 64;
    QTest::newRow("over an earlier file, no room at all") << true << 0;
}

void TestProjectFile::fullDiskKeepsEveryByte()
{
    QFETCH(bool, earlierFile);
    QFETCH(int, limit);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("project.tvk"));
    if (earlierFile)
        QVERIFY(CProjectFile::SaveProject(strPath, CProject()).Succeeded());

    const ChildSave save = SaveInChildWithFileLimit(strPath, SampleProject(), rlim_t(limit));
    QVERIFY(save.bRan);
    QCOMPARE(save.fault, Fault::WriteFailed);
    // This is the system's text for EFBIG, the error of a write past the file-size limit. It shows
    // that the true cause reaches the user and not just a general failure.
    QVERIFY2(save.strMessage.contains(QStringLiteral("File too large")), qPrintable(save.strMessage));
    QVERIFY(save.strMessage.endsWith(strPath));

    // With no earlier file the folder must end up empty: neither a partial project nor a temporary
    // file may remain.
    const QStringList expected = earlierFile ? QStringList{QStringLiteral("project.tvk")} : QStringList();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
    if (earlierFile) {
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), CTvkFixtures::DefaultFile());
    }
}

void TestProjectFile::specialTargetsAreNotReplaced()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strFifo = folder.filePath(QStringLiteral("pipe.tvk"));
    QCOMPARE(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    const QString strLink = folder.filePath(QStringLiteral("link.tvk"));
    // A link to the pipe must be judged by what it leads to, not by being a link.
    QVERIFY(QFile::link(strFifo, strLink));
    QStringList targets{strFifo, strLink};
    // A node like /dev/null's, made here where this user may, so that a
    // fault could never replace the system's own.
    const QString strDevice = folder.filePath(QStringLiteral("null.tvk"));
    // Making a device node takes privileges. Where that is refused the target is left out, and the
    // check further down is skipped with it.
    if (::mknod(QFile::encodeName(strDevice).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets << strDevice;
    // Standard output's name, and a link through /proc to a regular file:
    // whatever they lead to now is some other program's.
    QFile regular(folder.filePath(QStringLiteral("regular.tvk")));
    // Has to stay open through the loop, because the /proc link leads to this descriptor and would
    // point nowhere once it was closed.
    QVERIFY(regular.open(QIODevice::WriteOnly));
    const QString strThroughProc = folder.filePath(QStringLiteral("through-proc.tvk"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/fd/%1").arg(regular.handle()), strThroughProc));
    targets << QStringLiteral("/dev/stdout") << strThroughProc;
    for (const QString& strPath : targets) {
        const CProjectResult result = CProjectFile::SaveProject(strPath, SampleProject());
        QCOMPARE(result.m_fault, Fault::NotRegularFile);
        QCOMPARE(result.m_strFile, strPath);
    }
    // Even though the /proc link leads to a regular file, nothing may have been written into it.
    QCOMPARE(regular.size(), 0);
    struct stat info{};
    // A refusal alone is not enough: the pipe must still be a pipe, and not a regular file that
    // was renamed over it.
    QCOMPARE(::stat(QFile::encodeName(strFifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    if (targets.contains(strDevice)) {
        QCOMPARE(::stat(QFile::encodeName(strDevice).constData(), &info), 0);
        QVERIFY(S_ISCHR(info.st_mode));
    }
    QVERIFY(QFileInfo(strLink).isSymLink());
}

void TestProjectFile::windowOpensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Fault>("regularOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("regular file") << "file" << Fault::None << QString();
    QTest::newRow("FIFO") << "fifo" << Fault::NotRegularInput << QString();
    // A folder counts as something that does not open, with the system's reason, and not as an
    // irregular file. The text is taken from strerror here, so it matches on whatever system the
    // test runs.
    QTest::newRow("folder") << "folder" << Fault::CannotOpen << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("missing") << "missing" << Fault::CannotOpen << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("device") << "device" << Fault::NotRegularInput << QString();
}

// Where only a regular file will do (the window), a FIFO nobody writes to
// and a device are refused without being opened, so nothing waits; the
// system's reason comes back for what does not open.
void TestProjectFile::windowOpensOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(Fault, regularOnly);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString strPath = folder.filePath(QStringLiteral("room.tvk"));
    if (kind == QLatin1String("file"))
        QVERIFY(CProjectFile::SaveProject(strPath, SampleProject()).Succeeded());
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(strPath).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("room.tvk")));
    else if (kind == QLatin1String("device"))
        strPath = QStringLiteral("/dev/null");
    CProject project;
    const CProjectResult result = CProjectFile::LoadProject(strPath, project, CFileOpen::Accept::RegularFileOnly);
    QCOMPARE(result.m_fault, regularOnly);
    // Empty where the kind of file was the reason for refusing, since no system call failed in
    // that case.
    QCOMPARE(result.m_strReason, reason);
    if (regularOnly == Fault::None)
        QVERIFY(project == SampleProject());
    if (regularOnly == Fault::NotRegularInput)
        QVERIFY(CProjectResultText::Message(result, CLanguageState::Current())
                    .startsWith(QStringLiteral("The project file is not a regular file")));
}

// A name that lost bytes on its way in (shown as U+FFFD) names some other
// file: nothing is written under it.
void TestProjectFile::unrepresentableNameIsNotWritten()
{
    QTemporaryDir folder;
    const QString strPath = folder.filePath(QString(QChar::ReplacementCharacter) + QStringLiteral(".tvk"));
    const CProjectResult saved = CProjectFile::SaveProject(strPath, SampleProject());
    QCOMPARE(saved.m_fault, Fault::NameNotRepresentable);
    QVERIFY(CProjectResultText::Message(saved, CLanguageState::Current())
                .startsWith(QStringLiteral("The file name holds bytes that are not valid")));
    // Hidden entries are included, so not even a temporary file may have been created under such a
    // name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    CProject project;
    // Loading refuses the name for the same reason and does not report a missing file.
    QCOMPARE(CProjectFile::LoadProject(strPath, project).m_fault, Fault::NameNotRepresentable);
}

void TestProjectFile::linkToAFileIsFollowed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strTarget = folder.filePath(QStringLiteral("real.tvk"));
    const QString strLink = folder.filePath(QStringLiteral("link.tvk"));
    QVERIFY(CProjectFile::SaveProject(strTarget, CProject()).Succeeded());
    QVERIFY(QFile::link(strTarget, strLink));
    QVERIFY(CProjectFile::SaveProject(strLink, SampleProject()).Succeeded());
    // The save must go through to the target. Replacing the link itself would leave real.tvk with
    // the default project and cut the connection between the two names.
    QVERIFY(QFileInfo(strLink).isSymLink());
    CProject loaded;
    QVERIFY(CProjectFile::LoadProject(strTarget, loaded).Succeeded());
    QCOMPARE(loaded, SampleProject());
}

// A file past the limit is refused before any of it is read.
void TestProjectFile::oversizedFileIsRefused()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("huge.tvk"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(CTvkFixtures::DefaultFile()) > 0);
    // Begins with a valid project and is only stretched, so its size is the one thing that can be
    // wrong with it.
    QVERIFY(file.resize(CProject::kLargestSize + 1));
    file.close();
    CProject project = SampleProject();
    const CProjectResult result = CProjectFile::LoadProject(strPath, project);
    QCOMPARE(result.m_fault, Fault::TooLarge);
    QCOMPARE(project, SampleProject());

    QVERIFY(file.resize(CProject::kLargestSize));
    // Exactly the limit is still accepted, which also shows that bytes after the last record do
    // not make a file invalid.
    QCOMPARE(CProjectFile::LoadProject(strPath, project).m_fault, Fault::None);
}

void TestProjectFile::endlessPipeIsRefused()
{
    CEndlessDevice pipe;
    // Unbuffered, so that Delivered() counts what the reader asked for and not what QIODevice
    // fetched ahead.
    pipe.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    CProject project = SampleProject();
    const rlim_t nInUse = CResourceLimit::AddressSpaceInUse();
    QVERIFY(nInUse > 0);
    CProjectResult result;
    {
        // A reader that kept what never ends would fail to allocate here
        // instead of taking the machine's memory.
        const CResourceLimit cap(RLIMIT_AS, nInUse + 256 * 1024 * 1024);
        QVERIFY(cap.Applied());
        result = CProjectFile::Read(pipe, project);
    }
    // Unlike the 100-byte file with the same claim, this one never runs dry, so the fault is the
    // size and not a missing end.
    QCOMPARE(result.m_fault, Fault::TooLarge);
    QCOMPARE(project, SampleProject());
    // The reader may overshoot the limit by at most 64 KiB, which leaves room for the piece it was
    // reading when it noticed.
    QVERIFY(pipe.Delivered() <= CProject::kLargestSize + 64 * 1024);
}

void TestProjectFile::cannotOpen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const CProject before = SampleProject();
    // A missing file and a folder give the same fault, and in both cases the project passed in
    // stays unchanged.
    for (const QString& strPath : {folder.filePath(QStringLiteral("missing.tvk")), folder.path()}) {
        CProject project = before;
        const CProjectResult result = CProjectFile::LoadProject(strPath, project);
        QCOMPARE(result.m_fault, Fault::CannotOpen);
        QCOMPARE(result.m_strFile, strPath);
        QCOMPARE(project, before);
    }
}

void TestProjectFile::cannotCreate()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // One path lies in a folder that does not exist, the other is itself a folder. Neither the
    // missing folders nor a file in place of the existing folder may be created.
    for (const QString& strPath : {folder.filePath(QStringLiteral("no/such/folder/x.tvk")), folder.path()}) {
        const CProjectResult result = CProjectFile::SaveProject(strPath, CProject());
        QCOMPARE(result.m_fault, Fault::CannotCreate);
        QCOMPARE(result.m_strFile, strPath);
    }
    QVERIFY(QFileInfo(folder.path()).isDir());
}

void TestProjectFile::messages_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    QTest::newRow("cannot open") << Fault::CannotOpen << QStringLiteral("Cannot open the project file.")
                                 << QStringLiteral("无法打开项目文件。");
    QTest::newRow("cannot create") << Fault::CannotCreate << QStringLiteral("Cannot create the project file.")
                                   << QStringLiteral("无法创建项目文件。");
    QTest::newRow("end of file") << Fault::EndOfFile
                                 << QStringLiteral("The project file ends before all of its contents were read. Nothing was loaded.")
                                 << QStringLiteral("项目文件在全部内容读完之前就结束了，未载入任何内容。");
    QTest::newRow("unexpected class") << Fault::UnexpectedClass
                                      << QStringLiteral("The project file holds an unexpected class. Nothing was loaded.")
                                      << QStringLiteral("项目文件包含意外的类，未载入任何内容。");
    QTest::newRow("wrong schema") << Fault::WrongSchema
                                  << QStringLiteral("The project file has a wrong schema. Nothing was loaded.")
                                  << QStringLiteral("项目文件的架构版本不符，未载入任何内容。");
    QTest::newRow("bad format") << Fault::BadFormat
                                << QStringLiteral("The project file has a bad format. Nothing was loaded.")
                                << QStringLiteral("项目文件格式错误，未载入任何内容。");
    QTest::newRow("not a regular file") << Fault::NotRegularFile
        << QStringLiteral("The target is not a regular file (it is a device or a pipe). Nothing was written.")
        << QStringLiteral("目标不是普通文件（而是设备或管道），未写入任何内容。");
    QTest::newRow("too large") << Fault::TooLarge
        << QStringLiteral("The project file is larger than 16 MiB, more than any project can be. Nothing was loaded.")
        << QStringLiteral("项目文件大于 16 MiB，超出任何项目的大小，未载入任何内容。");
    QTest::newRow("write failed") << Fault::WriteFailed
                                  << QStringLiteral("Writing the project file failed. The earlier file is unchanged.")
                                  << QStringLiteral("写入项目文件失败，原有文件保持不变。");
}

void TestProjectFile::messages()
{
    QFETCH(Fault, fault);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    // Built by hand with only a fault, so no system reason appears. Without a file name the
    // message is the sentence alone; with one, the path follows on a line of its own.
    CProjectResult result;
    result.m_fault = fault;
    QVERIFY(!result.Succeeded());
    CTestLanguage language;
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()), english);
    result.m_strFile = QStringLiteral("/tmp/panel.tvk");
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()),
             english + QStringLiteral("\n/tmp/panel.tvk"));
    // The same result is turned into text again after the switch. The language is applied when the
    // message is made and is not stored in the result.
    language.SwitchToChinese();
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()),
             chinese + QStringLiteral("\n/tmp/panel.tvk"));
}

void TestProjectFile::reportGoesToMessageSink()
{
    CRecordingSink sink;
    // Success returns true and sends nothing to the sink. A caller can therefore pass on each
    // result and go by the returned value.
    QVERIFY(CProjectResultText::Report(CProjectResult(), CLanguageState::Current()));
    QVERIFY(sink.m_messages.isEmpty());
    QCOMPARE(CProjectResultText::Message(CProjectResult(), CLanguageState::Current()), QString());

    CProject project;
    const CProjectResult result = CProjectFile::LoadProject(QStringLiteral("/nonexistent/x.tvk"), project);
    QVERIFY(!CProjectResultText::Report(result, CLanguageState::Current()));
    // The full form has three lines: the sentence for the fault, the system's reason and the path.
    QCOMPARE(sink.m_messages,
             QStringList{QStringLiteral("Cannot open the project file.\nNo such file or directory\n/nonexistent/x.tvk")});
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
