/*
 * Tests the text form of a project: what an export looks like, how single byte strings are quoted,
 * and how an import accepts or refuses edited text. The free functions build projects with
 * difficult content or a default export with one line changed, and the data slots turn these into
 * rows for the slot of the same base name. Most checks follow one path: export a project, import
 * the text into a second project, then compare the two both as objects and as file bytes. Error
 * checks compare the fault, its line and its subject, and require that the target project stays as
 * it was.
 */
#include "LanguageState.h"
#include "ProjectBytes.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "ResourceLimit.h"
#include "ProjectText.h"
#include "TestLanguage.h"
#include "TextEscape.h"
#include "TvkFixtures.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

#include <limits>

#include <sys/resource.h>

using Fault = CProjectTextResult::Fault;
// Qt Test keeps column values in QVariant, so types of our own need a metatype before addColumn
// and QFETCH can carry them.
Q_DECLARE_METATYPE(CProjectTextResult::Fault)
Q_DECLARE_METATYPE(CProject)

namespace {

// Returns false when the reader refuses the bytes. fixturesRoundTrip uses this to pass over
// fixtures that hold no readable project.
bool ReadBytes(const QByteArray& bytes, CProject& project)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CProjectFile::Read(buffer, project).Succeeded();
}

QByteArray RandomBytes(QRandomGenerator& random, int nSize)
{
    // The array starts uninitialized because the loop writes each byte. bounded(256) excludes its
    // upper limit and so gives 0 to 255; a size of 0 gives an empty array.
    QByteArray bytes(nSize, Qt::Uninitialized);
    for (char& ch : bytes)
        ch = char(random.bounded(256));
    return bytes;
}

// "投影机" and "开关" in GBK.
const QByteArray kProjector("\xcd\xb6\xd3\xb0\xbb\xfa");
const QByteArray kSwitch("\xbf\xaa\xb9\xd8");

// Digits stand between two GBK words, so one label mixes two-byte and one-byte characters. For
// index 19 that is 6 + 2 + 4 = 12 bytes. The result differs from a default project, which lets
// importErrors use it as the state that a failed import must keep.
CProject ChineseProject()
{
    CProject project;
    project.m_lfKeyLabel.SetFaceName("\xcb\xce\xcc\xe5");
    project.m_lfKeyLabel.lfCharSet = 134;
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[i].m_strLabel = kProjector + QByteArray::number(i) + kSwitch;
    project.m_keys[19].m_strCommand2 = kSwitch;
    return project;
}

// Holds content that could be mistaken for syntax of the text form, or lost on its way through
// Unicode, together with the extreme values of the number fields.
CProject AwkwardBytesProject()
{
    CProject project;
    // The length is given because the literal starts with a zero byte; without it QByteArray would
    // stop there and the command would be empty.
    project.m_keys[0].m_strCommand = QByteArray("\x00\x01\r\n\t\x1b\x7f", 7);
    project.m_keys[1].m_strCommand = QByteArray("\x80\xff\xa2\xa0\xb5\x20\x81", 7);
    // After C++ unescaping this holds a backslash followed by x41 as plain characters. They must
    // come back as those four characters, not as the letter A, so the export has to escape the
    // backslash itself.
    project.m_keys[2].m_strCommand = "quote \" backslash \\ \\x41 \\\"";
    project.m_keys[3].m_strLabel = "  spaced  ";
    project.m_keys[4].m_strKeyNo = QByteArray("\xff", 1);
    // A comment sign, an equals sign and square brackets inside quotes must stay part of the
    // value.
    project.m_keys[5].m_strCommand2 = "# not a comment = [not a section]";
    project.m_keys[6].m_nBaudIndex = std::numeric_limits<qint32>::min();
    project.m_keys[6].m_nGroup = std::numeric_limits<qint32>::max();
    // The four bytes all differ and the top one is not zero, so a byte that is dropped or mixed up
    // between export and import changes the colour.
    project.m_crKeyLabel = 0xFF102030;
    return project;
}

CProject LongTextsProject()
{
    CProject project;
    project.m_keys[0].m_strLabel = QByteArray(254, 'a');
    project.m_keys[1].m_strLabel = QByteArray(255, 'b');
    // The integer division gives 65534 / 6 = 10922 copies, which is 65532 bytes, so the text ends
    // on a whole character.
    project.m_keys[2].m_strCommand = kProjector.repeated(65534 / kProjector.size());
    // 70000 is more than a 16-bit length can express. The count is even, so the bytes pair up as
    // two-byte characters with none left over.
    project.m_keys[3].m_strCommand2 = QByteArray(70000, '\x81');
    return project;
}

// A face name is a fixed array in which bytes can follow the terminator. They are not part of the
// visible name but still belong to the project, so the text form has to carry them separately from
// the name.
CProject FaceWithTailProject()
{
    CProject project;
    CLogFont& font = project.m_lfKeyLabel;
    font.lfHeight = std::numeric_limits<qint32>::min();
    font.lfWidth = -1;
    font.lfWeight = std::numeric_limits<qint32>::max();
    font.lfPitchAndFamily = 255;
    font.SetFaceName("Arial");
    // "Arial" takes indexes 0 to 4 and its terminator index 5, so indexes 9 and 30 both lie in the
    // tail, with a gap between them that must keep its place.
    font.lfFaceName[9] = '\xcc';
    font.lfFaceName[30] = '\x01';
    return project;
}

// Fills the whole array and leaves no zero byte, so reading the name must stop at the array size
// and not search for a terminator.
CProject FullFaceProject()
{
    CProject project;
    project.m_lfKeyLabel.lfFaceName.fill('F');
    return project;
}

// The same seed gives the same project, so a failing row can be repeated from its number. The
// values are drawn in a fixed sequence: adding, removing or moving a draw changes what every later
// field gets for all seeds.
CProject RandomProject(quint32 nSeed)
{
    QRandomGenerator random(nSeed);
    CProject project;
    CLogFont& font = project.m_lfKeyLabel;
    font.lfHeight = qint32(random.generate());
    font.lfQuality = quint8(random.bounded(256));
    // The size has to match lfFaceName, as the copy below writes all of these bytes into it. Zero
    // bytes may fall anywhere, so name and tail vary in length.
    const QByteArray face = RandomBytes(random, CLogFont::kFaceSize);
    std::copy(face.cbegin(), face.cend(), font.lfFaceName.begin());
    project.m_crKeyLabel = random.generate();
    for (CKeyRecord& key : project.m_keys) {
        key.m_strLabel = RandomBytes(random, random.bounded(40));
        // Commands never hold ";": the text form refuses it (importErrors).
        key.m_strCommand = RandomBytes(random, random.bounded(40)).replace(';', ':');
        key.m_strCommand2 = RandomBytes(random, random.bounded(40)).replace(';', ':');
        key.m_strKeyNo = RandomBytes(random, random.bounded(4));
        key.m_nBaudIndex = qint32(random.generate());
        key.m_nGroup = qint32(random.generate());
    }
    return project;
}

// The export of the default project with the first line equal to strOld
// after the section strSection replaced by strNew; nLine is its number.
QByteArray Edited(const QString& strSection, const QString& strOld, const QString& strNew, int& nLine)
{
    // Splitting keeps the empty entry after the final line end, so joining restores the text
    // exactly apart from the edited line.
    QStringList lines = QString::fromUtf8(CProjectText::Export(CProject())).split(QLatin1Char('\n'));
    const qsizetype nSection = lines.indexOf(strSection);
    // The search starts at the header itself, so passing the header as both strSection and strOld
    // replaces the header. Entries are compared as whole lines: "group = 1" does not match "group
    // = 17".
    const qsizetype nAt = lines.indexOf(strOld, nSection);
    Q_ASSERT(nSection >= 0 && nAt >= 0);
    lines[nAt] = strNew;
    // List positions count from 0 and reported lines from 1.
    nLine = int(nAt) + 1;
    return lines.join(QLatin1Char('\n')).toUtf8();
}


} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own; it fills the table for the slot without that ending, which then runs once per row.
class TestProjectText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportOfDefaultProject();
    void quoting_data();
    void quoting();
    void unquoteRejects_data();
    void unquoteRejects();
    void roundTrip_data();
    void roundTrip();
    void fixturesRoundTrip();
    void importToleratesLayout();
    void importErrors_data();
    void importErrors();
    void importMessageNamesLine();
    void lineEndMessage();
    void blankLinesTakeLittleMemory();
};

// Pins the exact layout, since projects saved as text depend on section names, field names and
// their order. Exporting twice must give identical text. The patterns begin with a line end so
// that they match only at the start of a line.
void TestProjectText::exportOfDefaultProject()
{
    const QByteArray text = CProjectText::Export(CProject());
    QCOMPARE(text, CProjectText::Export(CProject()));
    QVERIFY(text.startsWith("# DELVA project"));
    QVERIFY(text.endsWith("group = 1\n"));
    QVERIFY(text.contains("\n[font]\nlfHeight = 18\nlfWidth = 10\nlfEscapement = 0\nlfOrientation = 0\nlfWeight = 0\n"
                          "lfItalic = 0\nlfUnderline = 0\nlfStrikeOut = 0\nlfCharSet = 0\nlfOutPrecision = 0\n"
                          "lfClipPrecision = 0\nlfQuality = 0\nlfPitchAndFamily = 0\nlfFaceName = \"\"\n"
                          "lfFaceNameTail =\n\n[colour]\nred = 0\ngreen = 0\nblue = 0\nreserved = 0\n\n"));
    QVERIFY(text.contains("\n[record 1]\nlabel = \"1\"\ncommand = \"\"\ncommand2 = \"\"\nbaud_index = 2\n"
                          "key_no = \"01\"\ngroup = 1\n"));
    QVERIFY(text.contains("\n[record 20]\nlabel = \"-\"\ncommand = \"\"\ncommand2 = \"\"\nbaud_index = 2\n"
                          "key_no = \"20\"\ngroup = 17\n"));
    QVERIFY(text.contains("\n[record 23]\nlabel = \"Set Group Baud Rate\"\n"));
    QCOMPARE(text.count("\n[record "), 23);
}

// Each row is checked in both directions, so the quoted form must be the one Quote writes, not
// merely one that Unquote accepts.
void TestProjectText::quoting_data()
{
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("ASCII") << QByteArray("ON 1") << QStringLiteral("\"ON 1\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QStringLiteral("\"a\\\"b\\\\c\"");
    // The explicit length keeps the leading zero byte and the three bytes after it.
    QTest::newRow("control bytes") << QByteArray("\x00\r\n\x7f", 4) << QStringLiteral("\"\\x00\\x0d\\x0a\\x7f\"");
    QTest::newRow("GBK") << kProjector << QStringLiteral("\"投影机\"");
    QTest::newRow("ideographic space") << QByteArray("\xa1\xa1") << QStringLiteral("\"\u3000\"");
    QTest::newRow("lone lead at end") << QByteArray("A\x81") << QStringLiteral("\"A\\x81\"");
    // 0xb5 can start a GBK pair, but a blank cannot be the second byte. The first byte is
    // therefore escaped alone and the blank stays readable; taking both as a pair would swallow
    // the blank.
    QTest::newRow("lead before blank") << QByteArray("\xb5 x") << QStringLiteral("\"\\xb5 x\"");
    QTest::newRow("0x80 and 0xff") << QByteArray("\x80\xff") << QStringLiteral("\"\\x80\\xff\"");
    // These bytes form a pair by their ranges, yet they are written as two escapes and not as a
    // character from the user-defined area.
    QTest::newRow("user-defined area") << QByteArray("\xaa\xa1") << QStringLiteral("\"\\xaa\\xa1\"");
    // An escape has exactly two hex digits, so the character behind it starts afresh.
    QTest::newRow("GBK after escape") << QByteArray("\x01\xbf\xaa") << QStringLiteral("\"\\x01开\"");
}

void TestProjectText::quoting()
{
    QFETCH(QByteArray, ansi);
    QFETCH(QString, quoted);
    QCOMPARE(CTextEscape::Quote(ansi), quoted);
    // Starting with other text makes the "empty" row meaningful: Unquote has to assign an empty
    // result, not just leave its output alone.
    QByteArray back = "unchanged";
    QVERIFY(CTextEscape::Unquote(quoted, back));
    QCOMPARE(back, ansi);
}

// Rows that look nearly valid. A single quote both starts and ends with a quote sign, so testing
// the two ends is not enough. In "backslash at end" the last quote is escaped and therefore does
// not close the text.
void TestProjectText::unquoteRejects_data()
{
    QTest::addColumn<QString>("quoted");
    QTest::newRow("no quotes") << QStringLiteral("abc");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("open end") << QStringLiteral("\"abc");
    QTest::newRow("quote inside") << QStringLiteral("\"a\"b\"");
    QTest::newRow("unknown escape") << QStringLiteral("\"\\q\"");
    QTest::newRow("short hex") << QStringLiteral("\"\\x4\"");
    QTest::newRow("bad hex") << QStringLiteral("\"\\xg0\"");
    QTest::newRow("backslash at end") << QStringLiteral("\"a\\\"");
    QTest::newRow("no GBK form") << QStringLiteral("\"\U0001F600\"");
    QTest::newRow("Latin letter outside GBK") << QStringLiteral("\"\u0141\"");
}

// A refusal must leave the output untouched, so callers can keep their old value without a copy.
void TestProjectText::unquoteRejects()
{
    QFETCH(QString, quoted);
    QByteArray ansi = "unchanged";
    QVERIFY(!CTextEscape::Unquote(quoted, ansi));
    QCOMPARE(ansi, QByteArray("unchanged"));
}

void TestProjectText::roundTrip_data()
{
    QTest::addColumn<CProject>("project");
    QTest::newRow("default") << CProject();
    QTest::newRow("Chinese labels") << ChineseProject();
    QTest::newRow("control and high bytes") << AwkwardBytesProject();
    QTest::newRow("long texts") << LongTextsProject();
    QTest::newRow("face with tail") << FaceWithTailProject();
    QTest::newRow("face without terminator") << FullFaceProject();
    for (quint32 nSeed = 1; nSeed <= 20; ++nSeed)
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(nSeed))) << RandomProject(nSeed);
}

void TestProjectText::roundTrip()
{
    QFETCH(CProject, project);
    CProject imported = CProject();
    // The target differs from every project a row may hold, at least in this label, so fields that
    // the import fails to set show up even for the default project.
    imported.m_keys[0].m_strLabel = "before";
    const CProjectTextResult result = CProjectText::Import(CProjectText::Export(project), imported);
    QVERIFY2(result.Succeeded(), qPrintable(CProjectResultText::Message(result, CLanguageState::Current())));
    QCOMPARE(imported, project);
    // Compares the file bytes as well, which ties the text form to what would be saved and does
    // not rest on the equality operator alone.
    QCOMPARE(CProjectBytes::Of(imported), CProjectBytes::Of(project));
}

// Files with wide strings or longer prefixes than needed come back as the
// same project, which is then written with the shortest prefixes.
void TestProjectText::fixturesRoundTrip()
{
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All()) {
        CProject project;
        if (!ReadBytes(fixture.bytes, project))
            continue;
        CProject imported;
        QVERIFY2(CProjectText::Import(CProjectText::Export(project), imported).Succeeded(), qPrintable(fixture.strName));
        QVERIFY2(CProjectBytes::Of(imported) == CProjectBytes::Of(project), qPrintable(fixture.strName));
        // These fixtures are the ones whose bytes change when written again. The check below works
        // both ways: an ordinary fixture must match its bytes (true != false), and a listed one
        // must differ from them (false != true). A new fixture that is rewritten in another form
        // has to be added here.
        const bool bNormalised = fixture.strName == QStringLiteral("wide-label.tvk")
            || fixture.strName == QStringLiteral("non-minimal-prefixes.tvk")
            || fixture.strName == QStringLiteral("trailing-bytes.tvk");
        QVERIFY2((CProjectBytes::Of(project) == fixture.bytes) != bNormalised, qPrintable(fixture.strName));
    }
}

void TestProjectText::importToleratesLayout()
{
    const CProject project = ChineseProject();
    QByteArray text = CProjectText::Export(project);
    // Line ends are changed first. The colour replacement below brings its own "\r\n", which this
    // step would otherwise turn into "\r\r\n".
    text.replace("\n", "\r\n");
    // This acts on the whole text, values included, which is harmless only because no text in
    // ChineseProject contains " = ".
    text.replace(" = ", "=");
    text.replace("[colour]", "  [ colour ]  \r\n# a note\r\n\r\n");
    // A UTF-8 byte order mark may stand before the first line.
    text.prepend("\xef\xbb\xbf");
    CProject imported;
    const CProjectTextResult result = CProjectText::Import(text, imported);
    QVERIFY2(result.Succeeded(), qPrintable(CProjectResultText::Message(result, CLanguageState::Current())));
    QCOMPARE(imported, project);

    // Fields in another order within their section.
    QByteArray swapped = CProjectText::Export(CProject());
    // Takes the label line out of record 1; the next replacement puts it back after group. The
    // closing bracket in "[record 2]" keeps that pattern from matching records 20 to 23.
    swapped.replace("label = \"1\"\ncommand = \"", "command = \"");
    swapped.replace("\ngroup = 1\n\n[record 2]", "\ngroup = 1\nlabel = \"1\"\n\n[record 2]");
    // QByteArray::replace does nothing when its pattern is absent. Without this check a change in
    // the export would leave the fields in their usual order and the test would still pass.
    QVERIFY(swapped.contains("[record 1]\ncommand = "));
    QVERIFY(CProjectText::Import(swapped, imported).Succeeded());
    QCOMPARE(imported, CProject());
}

// Most rows change one line of a valid export, so the expected line is the changed one. A subject
// is either the raw line, when it was not understood, or the section header with the field name
// where a field is at fault.
void TestProjectText::importErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("subject");

    const QString strRecord3 = QStringLiteral("[record 3]");
    const QString strFont = QStringLiteral("[font]");
    int nLine = 0;
    QByteArray text;
    // Edited sets nLine as well as returning the text, so it has to run before nLine goes into the
    // row.
    const auto row = [&](const char* pszName, const QString& strSection, const QString& strOld, const QString& strNew,
                         Fault fault, const QString& strSubject) {
        text = Edited(strSection, strOld, strNew, nLine);
        QTest::newRow(pszName) << text << fault << nLine << strSubject;
    };

    row("unknown field", strRecord3, QStringLiteral("group = 1"), QStringLiteral("groop = 1"), Fault::NotUnderstood,
        QStringLiteral("groop = 1"));
    row("no equals sign", strRecord3, QStringLiteral("group = 1"), QStringLiteral("group 1"), Fault::NotUnderstood,
        QStringLiteral("group 1"));
    row("unknown section", QStringLiteral("[record 23]"), QStringLiteral("[record 23]"), QStringLiteral("[record 24]"),
        Fault::NotUnderstood, QStringLiteral("[record 24]"));
    row("leading zero in section", strRecord3, strRecord3, QStringLiteral("[record 03]"), Fault::NotUnderstood,
        QStringLiteral("[record 03]"));
    // Record 4 is now missing too, but the repeated header is what gets reported. The next row is
    // alike: command2 is gone, yet the second command is the fault.
    row("section twice", QStringLiteral("[record 4]"), QStringLiteral("[record 4]"), strRecord3, Fault::Repeated,
        strRecord3);
    row("field twice", strRecord3, QStringLiteral("command2 = \"\""), QStringLiteral("command = \"\""), Fault::Repeated,
        QStringLiteral("[record 3] command"));
    row("number with letter", strRecord3, QStringLiteral("baud_index = 2"), QStringLiteral("baud_index = 2x"),
        Fault::BadValue, QStringLiteral("[record 3] baud_index"));
    row("number with plus", strRecord3, QStringLiteral("baud_index = 2"), QStringLiteral("baud_index = +2"),
        Fault::BadValue, QStringLiteral("[record 3] baud_index"));
    // One above the largest qint32, 2147483647. The row below does the same for a byte field,
    // whose largest value is 255.
    row("number too large", strRecord3, QStringLiteral("group = 1"), QStringLiteral("group = 2147483648"),
        Fault::BadValue, QStringLiteral("[record 3] group"));
    row("byte too large", strFont, QStringLiteral("lfItalic = 0"), QStringLiteral("lfItalic = 256"), Fault::BadValue,
        QStringLiteral("[font] lfItalic"));
    row("colour negative", QStringLiteral("[colour]"), QStringLiteral("blue = 0"), QStringLiteral("blue = -1"),
        Fault::BadValue, QStringLiteral("[colour] blue"));
    row("text without quotes", strRecord3, QStringLiteral("label = \"3\""), QStringLiteral("label = 3"),
        Fault::BadValue, QStringLiteral("[record 3] label"));
    row("unknown escape", strRecord3, QStringLiteral("label = \"3\""), QStringLiteral("label = \"\\n\""),
        Fault::BadValue, QStringLiteral("[record 3] label"));
    row("no GBK form", strRecord3, QStringLiteral("label = \"3\""), QStringLiteral("label = \"\U0001F600\""),
        Fault::BadValue, QStringLiteral("[record 3] label"));
    // A zero byte would end the name early; bytes behind the terminator belong in lfFaceNameTail.
    row("zero byte in face", strFont, QStringLiteral("lfFaceName = \"\""), QStringLiteral("lfFaceName = \"a\\x00\""),
        Fault::BadValue, QStringLiteral("[font] lfFaceName"));
    row("face of 33 bytes", strFont, QStringLiteral("lfFaceName = \"\""),
        QStringLiteral("lfFaceName = \"%1\"").arg(QString(33, u'f')), Fault::BadValue,
        QStringLiteral("[font] lfFaceName"));
    // Builds 32 hex pairs separated by blanks. The empty name still needs its terminator, which
    // leaves fewer than 32 bytes of the face for a tail.
    row("tail too long", strFont, QStringLiteral("lfFaceNameTail ="),
        QStringLiteral("lfFaceNameTail = ") + QStringLiteral("01 ").repeated(32).trimmed(), Fault::BadValue,
        QStringLiteral("[font] lfFaceNameTail"));
    // The quoting here is valid, so this gets a fault of its own and not BadValue. It applies to
    // both command fields, as the next row shows.
    row("line end in command", strRecord3, QStringLiteral("command = \"\""), QStringLiteral("command = \"x;/1+06EV\""),
        Fault::LineEnd, QStringLiteral("[record 3] command"));
    row("line end in command2", QStringLiteral("[record 21]"), QStringLiteral("command2 = \"\""),
        QStringLiteral("command2 = \";\""), Fault::LineEnd, QStringLiteral("[record 21] command2"));
    row("tail not hex", strFont, QStringLiteral("lfFaceNameTail ="), QStringLiteral("lfFaceNameTail = 0g"),
        Fault::BadValue, QStringLiteral("[font] lfFaceNameTail"));
    // A missing field is reported at the header of its section.
    text = Edited(strRecord3, QStringLiteral("key_no = \"03\""), QStringLiteral("# key_no = \"03\""), nLine);
    // The field is commented out, not removed, so the line count stays the same. label, command,
    // command2, baud_index and key_no follow the header, which puts key_no five lines below it.
    QTest::newRow("field missing") << text << Fault::Missing << nLine - 5 << QStringLiteral("[record 3] key_no");
    row("assignment before any section", QStringLiteral("# DELVA project: key-label font and colour, then the key records in panel order."),
        QStringLiteral("# DELVA project: key-label font and colour, then the key records in panel order."),
        QStringLiteral("label = \"x\""), Fault::NotUnderstood, QStringLiteral("label = \"x\""));

    const QByteArray full = CProjectText::Export(CProject());
    // Adding 1 keeps the line end before the header, so the text stops just where "[record 23]"
    // would begin. A missing section is reported at the last line, and a final line end does not
    // open another: the expected number equals the count of line ends.
    const QByteArray withoutLast = full.left(full.indexOf("\n[record 23]") + 1);
    QTest::newRow("section missing") << withoutLast << Fault::Missing << int(withoutLast.count('\n'))
                                     << QStringLiteral("[record 23]");
    QTest::newRow("empty text") << QByteArray() << Fault::Missing << 1 << QStringLiteral("[font]");
    // The byte 0xff cannot occur in UTF-8. The subject shows it as the replacement character, and
    // the line is reported although many sections are missing too.
    QTest::newRow("not UTF-8") << QByteArray("[font]\nlfHeight = \xff\n") << Fault::NotUnderstood << 2
                               << QStringLiteral("lfHeight = \uFFFD");
}

// The target starts with content that differs from the default, so the last comparison catches an
// import that stores fields before the whole text has been accepted.
void TestProjectText::importErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(Fault, fault);
    QFETCH(int, line);
    QFETCH(QString, subject);

    const CProject before = ChineseProject();
    CProject project = before;
    const CProjectTextResult result = CProjectText::Import(text, project);
    QCOMPARE(result.m_fault, fault);
    QCOMPARE(result.m_strSubject, subject);
    QCOMPARE(result.m_nLine, line);
    QCOMPARE(project, before);
}

// The result keeps the fault, line and subject, not a finished sentence, so one result can be
// worded in either language after the import. A result without a fault gives an empty message.
void TestProjectText::importMessageNamesLine()
{
    int nLine = 0;
    const QByteArray text = Edited(QStringLiteral("[record 1]"), QStringLiteral("baud_index = 2"),
                                   QStringLiteral("baud_index = two"), nLine);
    CProject project;
    const CProjectTextResult result = CProjectText::Import(text, project);
    CTestLanguage language;
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()),
             QStringLiteral("Line %1 of the project text: bad value for [record 1] baud_index.").arg(nLine));
    language.SwitchToChinese();
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()),
             QStringLiteral("项目文本第 %1 行：[record 1] baud_index 的值无效。").arg(nLine));
    QCOMPARE(CProjectResultText::Message(CProjectTextResult(), CLanguageState::Current()), QString());
}

// Fills in the result by hand, so the wording is tested without depending on an import.
void TestProjectText::lineEndMessage()
{
    CProjectTextResult result;
    result.m_fault = Fault::LineEnd;
    result.m_nLine = 12;
    result.m_strSubject = QStringLiteral("[record 7] command");
    CTestLanguage language;
    QCOMPARE(CProjectResultText::Message(result, CLanguageState::Current()),
             QStringLiteral("Line 12 of the project text: [record 7] command holds \";\", "
                            "which ends a line on the panel."));
}

// Memory follows the text, not its number of lines: 8 MiB of blank lines
// are read under a cap that a list of every line would overrun.
void TestProjectText::blankLinesTakeLittleMemory()
{
    // The text is allocated before the address space is measured, so its 8 MiB count as in use and
    // do not eat into the margin.
    const QByteArray text(8 * 1024 * 1024, '\n');
    const rlim_t nInUse = CResourceLimit::AddressSpaceInUse();
    QVERIFY(nInUse > 0);
    // Declared outside the block so that it outlives the cap; the comparisons then run after the
    // cap object is gone.
    CProjectTextResult result;
    {
        // The margin of 96 MiB comes to 12 bytes for each of the 8388608 lines. Decoding the text
        // fits into that, but a list that spends more than 12 bytes per line does not.
        const CResourceLimit cap(RLIMIT_AS, nInUse + 96 * 1024 * 1024);
        // If the limit were not in force, a successful import would prove nothing about memory.
        QVERIFY(cap.Applied());
        CProject project;
        result = CProjectText::Import(text, project);
    }
    QCOMPARE(result.m_fault, Fault::Missing);
    // Each line end closes one line, so the last line number equals the number of bytes, and
    // [font] is still missing there.
    QCOMPARE(result.m_nLine, text.size());
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProjectText)
#include "tst_projecttext.moc"
